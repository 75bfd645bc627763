#pragma once

#include "protocol/meter_header.h"

namespace kelvo::cli {

// The header as `current` and `show --header` print it: one "name<TAB>value" line per field.
void printHeader(const MeterHeader& header);

} // namespace kelvo::cli
