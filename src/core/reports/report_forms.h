#pragma once

#include "grouped_report.h"
#include "protocol/variant.h"

namespace kelvo {

// The layouts of the grouped forms: daily R2K and R3K, hourly R1K, R2K and R3K. The daily form
// of R1K is one of its own, so it has no grouped one (null).
const GroupedFormLayout* dailyGroupedForm(Variant variant);
const GroupedFormLayout& hourlyForm(Variant variant);

// The columns of the R1K table; the first one's header is the form's.
ColumnLayouts columnsR1K();

} // namespace kelvo
