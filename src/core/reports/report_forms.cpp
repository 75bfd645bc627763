/*
 * Holds each variant's page layouts: the column tables, the places of the totals cells, and the
 * GroupedFormLayouts of the daily R2K and R3K forms and of all hourly forms. Lookups go through
 * forVariant over arrays of three entries. Each totals table lists one place per column whose
 * total is not None, in column order. This is needed because totalsBand hands the next place to
 * each totalled column and drops any column once the places run out. R1K has 7 such columns and
 * places, R2K has 8 and R3K has 10.
 */
#include "report_forms.h"

namespace kelvo {
namespace {

using T = ColumnTotal;

// The tables of each variant. The first column is the date in daily forms and the hour in
// hourly ones; its header is the form's.
constexpr ColumnLayout kColumnsR1K[] = {
    {nullptr, 0.8, 19.8, kCentre, T::None},     {"Q, ГКал", 22.0, 22.2, kRight, T::Range},
    {"t1, oC", 45.0, 11.6, kRight, T::Average}, {"t2, oC", 57.7, 11.6, kRight, T::Average},
    {"V1, м3", 70.4, 20.1, kRight, T::Range},   {"V2, м3", 91.5, 20.1, kRight, T::Range},
    {"V3, м3", 112.7, 20.1, kRight, T::Range},  {"V4, м3", 133.9, 20.4, kRight, T::Range},
    {"t окр.", 155.0, 11.9, kCentre, T::None},  {"U бат.", 167.7, 11.6, kCentre, T::None}};
// After the first circuit's Q, t1, t2, V1 and V2, the second circuit repeats only Q, t1 and V1.
constexpr ColumnLayout kColumnsR2K[] = {
    {nullptr, 0.8, 15.6, kCentre, T::None},    {"Q, ГКал", 17.7, 19.3, kRight, T::Range},
    {"t1, oC", 38.1, 9.3, kRight, T::Average}, {"t2, oC", 48.7, 9.5, kRight, T::Average},
    {"V1, м3", 59.3, 18.0, kRight, T::Range},  {"V2, м3", 78.3, 18.0, kRight, T::Range},
    {"Q, ГКал", 97.4, 19.3, kRight, T::Range}, {"t1, oC", 118.0, 9.5, kRight, T::Average},
    {"V1, м3", 139.2, 18.0, kRight, T::Range}, {"t окр.", 177.0, 8.2, kCentre, T::None},
    {"Бат.", 186.5, 7.9, kCentre, T::None}};
// This table also gives the second circuit t2 and V2, so it has thirteen columns.
constexpr ColumnLayout kColumnsR3K[] = {
    {nullptr, 0.5, 16.1, kCentre, T::None},     {"Q, ГКал", 17.7, 19.3, kRight, T::Range},
    {"t1, oC", 38.1, 9.3, kRight, T::Average},  {"t2, oC", 48.7, 9.5, kRight, T::Average},
    {"V1, м3", 59.3, 18.0, kRight, T::Range},   {"V2, м3", 78.3, 18.0, kRight, T::Range},
    {"Q, ГКал", 97.4, 19.3, kRight, T::Range},  {"t1, oC", 118.0, 9.5, kRight, T::Average},
    {"t2, oC", 128.6, 9.5, kRight, T::Average}, {"V1, м3", 139.2, 18.0, kRight, T::Range},
    {"V2, м3", 158.2, 17.5, kRight, T::Range},  {"t окр.", 177.0, 8.2, kCentre, T::None},
    {"Бат.", 186.5, 7.9, kCentre, T::None}};

// The places pair in order with the totalled columns: Q at 22.0, t1 at 45.2, t2 at 57.9, then V1
// to V4. Each sits a little inside its column; for example, t1's 45.2/10.8 lies within 45.0/11.6.
constexpr TotalsCellLayout kTotalsR1K[] = {{22.0, 20.6}, {45.2, 10.8},  {57.9, 10.8}, {70.6, 19.6},
                                           {91.8, 19.6}, {113.0, 19.6}, {134.1, 19.6}};
constexpr TotalsCellLayout kTotalsR2K[] = {{17.7, 18.3}, {38.4, 9.8},  {48.9, 9.8},  {59.8, 17.2},
                                           {78.6, 17.2}, {97.4, 19.6}, {118.3, 9.5}, {139.7, 17.5}};
constexpr TotalsCellLayout kTotalsR3K[] = {{17.7, 18.3},  {38.4, 9.8},  {48.9, 9.8},  {59.8, 17.2},
                                           {78.8, 17.2},  {97.4, 19.6}, {118.3, 9.5}, {128.9, 9.5},
                                           {139.7, 17.5}, {158.5, 17.0}};

constexpr ReportFont kBold9{kArial, 9, true};
constexpr ReportFont kBold10{kArial, 10, true};

// The hourly forms of the meters with two circuits differ in their title and columns only.
GroupedFormLayout hourlyTwoCircuitForm(const char* title, ColumnLayouts columns,
                                       TotalsCellLayouts totals) {
    // Fields not named keep the defaults: width 195, a 34.1 heading with circuit captions at 19.3,
    // and no footer band, so a page cell carries the page number. Designated initializers must
    // follow GroupedFormLayout's member order.
    return {.title = title,
            .headingFont = kBold10,
            .dateCaption = true,
            .groupTextX = 10.6,
            .groupTextWidth = 150,
            .circuitFont = kBold9,
            .columns = columns,
            .firstHeader = "Время",
            .totalsCaptionFont = kBold10,
            .totalsFont = kBold9,
            .rangesCaption = "Итоговые значения за сутки:",
            .averagesCaption = "Средние значения  за сутки:",
            .totals = totals};
}

// The 64.6 heading holds the memos and hours. The period text at 42.6 is limited to 142 wide so it
// ends before the operating hours, which start at x 150.3.
const GroupedFormLayout kDailyR2K{.title = "Суточные показания KELVO-3 (R2K)",
                                  .margins = QMarginsF(10, 10, 5, 10),
                                  .headingHeight = 64.6,
                                  .groupTextY = 42.6,
                                  .groupTextWidth = 142,
                                  .memosAndHours = true,
                                  .circuitCaptionY = 49.7,
                                  .columnHeaderTop = 54,
                                  .columns = kColumnsR2K,
                                  .totals = kTotalsR2K,
                                  .footerBand = true,
                                  .footerHeight = 10.6,
                                  .footerPageX = 172.8};

// Everything else is default: no memos or hours, a 34.1 heading, and the page number at the foot
// instead of a footer band.
const GroupedFormLayout kDailyR3K{
    .title = "Суточные показания KELVO-3 (R3K)", .columns = kColumnsR3K, .totals = kTotalsR3K};

// Matches the daily R1K page: the same margins, 180.2 width, Tahoma, and a 9.3 footer with the
// page number at 162.2. A negative circuitCaptionY drops the captions, so the heads repeated on
// later pages start at 19.3 and are 25.9 − 19.3 = 6.6 high.
const GroupedFormLayout kHourlyR1K{.title = "Почасовые показания KELVO-3",
                                   .margins = QMarginsF(20, 10, 10, 15),
                                   .width = 180.2,
                                   .cellFamily = kTahoma,
                                   .headingHeight = 25.9,
                                   .headingFont = kBold10,
                                   .dateCaption = true,
                                   .groupTextX = 10.6,
                                   .groupTextWidth = 150,
                                   .circuitCaptionY = -1,
                                   .columnHeaderTop = 19.3,
                                   .columns = kColumnsR1K,
                                   .firstHeader = "Время",
                                   .totalsCaptionFont = ReportFont{kTahoma, 8, true},
                                   .totalsFont = ReportFont{kTahoma, 8, true},
                                   .rangesCaption = "Итоговые значения за сутки:",
                                   .averagesCaption = "Средние значения  за сутки:",
                                   .averagesY = 18.3,
                                   .totals = kTotalsR1K,
                                   .footerBand = true,
                                   .footerHeight = 9.3,
                                   .footerPageX = 162.2};

const GroupedFormLayout kHourlyR2K =
    hourlyTwoCircuitForm("Почасовые показания KELVO-3 (R2K)", kColumnsR2K, kTotalsR2K);
const GroupedFormLayout kHourlyR3K =
    hourlyTwoCircuitForm("Почасовые показания KELVO-3", kColumnsR3K, kTotalsR3K);

// The null first daily entry makes dailyGroupedForm return null, which dailyReport takes as the
// cue for buildDailyReportR1K. Every hourly entry is set, and hourlyForm's dereference relies on
// that.
const GroupedFormLayout* const kDailyForms[] = {nullptr, &kDailyR2K, &kDailyR3K};
const GroupedFormLayout* const kHourlyForms[] = {&kHourlyR1K, &kHourlyR2K, &kHourlyR3K};

} // namespace

const GroupedFormLayout* dailyGroupedForm(Variant variant) {
    return forVariant(kDailyForms, variant);
}

const GroupedFormLayout& hourlyForm(Variant variant) {
    return *forVariant(kHourlyForms, variant);
}

// The daily R1K builder reads the same column table as the hourly R1K form.
ColumnLayouts columnsR1K() {
    return kColumnsR1K;
}

} // namespace kelvo
