#pragma once

namespace kelvo {

// The hourly report forms: R2K meters print on the R1K form.
class HourlyReportR1K {};
class HourlyReportR3K {};

} // namespace kelvo
