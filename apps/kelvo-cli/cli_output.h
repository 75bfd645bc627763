#pragma once

namespace kelvo::cli {

// Flushes stdout once the command has ended. Output that could not be written is a failure:
// "Не удалось записать вывод: CAUSE" on stderr, and exit 1 instead of a success.
int finishOutput(int exitCode);

} // namespace kelvo::cli
