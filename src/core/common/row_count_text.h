#pragma once

#include <QString>

namespace kelvo {

// What happened to the rows a status line counts.
enum class RowsCame { Read, Loaded };

// "Считана 1 строка", "Считано 4 строки", "Считано 240 строк" (and "Загружена ..." for a
// file): the verb and the noun agree with the number, as Russian has it.
QString rowCountText(RowsCame how, qsizetype count);

} // namespace kelvo
