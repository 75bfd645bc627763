/*
 * Renders a dump as hexadecimal text. Each 64-byte block becomes a heading of column numbers and
 * four rows of sixteen upper-case bytes. The whole dump shows the block at offset kBlockSize under
 * "Flash #0", then the block at offset zero under "Flash #1".
 */
#include "dump_text.h"

namespace kelvo {
namespace {

constexpr int kBytesPerRow = 16;
constexpr int kRows = 4;

QString hexByte(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QStringList dumpBlockLines(const std::uint8_t* block) {
    QString heading = QStringLiteral("    ");
    for (int column = 0; column < kBytesPerRow; ++column)
        heading += QLatin1Char(' ') + hexByte(column);
    QStringList lines{heading};
    for (int row = 0; row < kRows; ++row) {
        QString line =
            QStringLiteral("%1").arg(row, 3, 16, QLatin1Char('0')).toUpper() + QLatin1Char('0');
        for (int column = 0; column < kBytesPerRow; ++column)
            line += QLatin1Char(' ') + hexByte(block[row * kBytesPerRow + column]);
        lines << line;
    }
    return lines;
}

QStringList dumpTextLines(const DumpBytes& bytes) {
    QStringList lines{QStringLiteral("Flash #0")};
    lines << dumpBlockLines(bytes.data() + kBlockSize);
    lines << QStringLiteral("Flash #1");
    lines << dumpBlockLines(bytes.data());
    return lines;
}

} // namespace kelvo
