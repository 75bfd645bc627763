#include "cp1251.h"

#include <algorithm>
#include <array>

namespace kelvo {
namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order, 0x00..0x7F are ASCII. The byte the
// code page leaves undefined, 0x98, stands for U+0098 as in Windows' own table, so that any
// byte read from a file is written back unchanged.
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};
constexpr char16_t kFirstCyrillic = 0x0410;
constexpr char16_t kLastCyrillic = 0x044F;

// 0 when the character has no byte of its own.
unsigned char byteOf(char16_t c) {
    if (c > 0 && c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= kFirstCyrillic && c <= kLastCyrillic)
        return static_cast<unsigned char>(0xC0 + (c - kFirstCyrillic));
    for (std::size_t i = 0; i < kUpper.size(); ++i) {
        if (kUpper[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

} // namespace

Cp1251Text toCp1251(QStringView text, qsizetype maxBytes) {
    Cp1251Text out;
    out.bytes.reserve(maxBytes >= 0 ? std::min(maxBytes, text.size()) : text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (maxBytes >= 0 && out.bytes.size() == maxBytes) {
            out.cut = true;
            break;
        }
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const unsigned char b = byteOf(c.unicode());
        out.replaced = out.replaced || b == 0;
        out.bytes.append(b == 0 ? '?' : char(b));
    }
    return out;
}

QString fromCp1251(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            *out++ = QChar(char16_t(b));
        else if (b < 0xC0)
            *out++ = QChar(kUpper[b - 0x80]);
        else
            *out++ = QChar(char16_t(kFirstCyrillic + (b - 0xC0)));
    }
    return text;
}

} // namespace kelvo
