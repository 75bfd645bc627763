#pragma once

namespace kelvo {

// The daily report forms, one per meter variant: the page layouts a daily archive prints on.
class DailyReportR1K {};
class DailyReportR2K {};
class DailyReportR3K {};

} // namespace kelvo
