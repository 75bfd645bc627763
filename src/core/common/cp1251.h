#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kelvo {

// Windows code page 1251, the code page of texts in the files the program shares with the
// meters' other software. Qt 6 has no codec for it without the compatibility module.

struct Cp1251Text {
    QByteArray bytes;
    bool replaced = false; // a kept character had no 1251 form and became '?'
    bool cut = false;      // characters beyond the limit were left out
};

// One byte per character, at most `maxBytes` of them (no limit when negative). A character with
// no 1251 form becomes '?', and so does a zero character, which would end a zero-terminated
// text early; a pair of surrogates is one character.
Cp1251Text toCp1251(QStringView text, qsizetype maxBytes = -1);
// Every byte has a character, so text read and written again keeps its bytes.
QString fromCp1251(QByteArrayView bytes);

} // namespace kelvo
