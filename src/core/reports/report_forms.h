#pragma once

#include <cstdint>

#include "grouped_report.h"

namespace kelvo {

// The layouts of the grouped forms: daily R2K and R3K, hourly R1K, R2K and R3K. Null when the
// variant has no such form (the daily R1K form is one of its own).
const GroupedFormLayout* dailyGroupedForm(std::uint8_t variantCode);
const GroupedFormLayout* hourlyForm(std::uint8_t variantCode);

// The columns of the R1K table; the first one's header is the form's.
ColumnLayouts columnsR1K();

} // namespace kelvo
