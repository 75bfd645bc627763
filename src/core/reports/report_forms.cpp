#include "report_forms.h"

#include "protocol/variant.h"
#include "report_lines.h"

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
constexpr ColumnLayout kColumnsR2K[] = {
    {nullptr, 0.8, 15.6, kCentre, T::None},    {"Q, ГКал", 17.7, 19.3, kRight, T::Range},
    {"t1, oC", 38.1, 9.3, kRight, T::Average}, {"t2, oC", 48.7, 9.5, kRight, T::Average},
    {"V1, м3", 59.3, 18.0, kRight, T::Range},  {"V2, м3", 78.3, 18.0, kRight, T::Range},
    {"Q, ГКал", 97.4, 19.3, kRight, T::Range}, {"t1, oC", 118.0, 9.5, kRight, T::Average},
    {"V1, м3", 139.2, 18.0, kRight, T::Range}, {"t окр.", 177.0, 8.2, kCentre, T::None},
    {"Бат.", 186.5, 7.9, kCentre, T::None}};
constexpr ColumnLayout kColumnsR3K[] = {
    {nullptr, 0.5, 16.1, kCentre, T::None},     {"Q, ГКал", 17.7, 19.3, kRight, T::Range},
    {"t1, oC", 38.1, 9.3, kRight, T::Average},  {"t2, oC", 48.7, 9.5, kRight, T::Average},
    {"V1, м3", 59.3, 18.0, kRight, T::Range},   {"V2, м3", 78.3, 18.0, kRight, T::Range},
    {"Q, ГКал", 97.4, 19.3, kRight, T::Range},  {"t1, oC", 118.0, 9.5, kRight, T::Average},
    {"t2, oC", 128.6, 9.5, kRight, T::Average}, {"V1, м3", 139.2, 18.0, kRight, T::Range},
    {"V2, м3", 158.2, 17.5, kRight, T::Range},  {"t окр.", 177.0, 8.2, kCentre, T::None},
    {"Бат.", 186.5, 7.9, kCentre, T::None}};

const char* const kDateHeader = "Дата";
const char* const kHourHeader = "Время";

constexpr TotalsCellLayout kTotalsR1K[] = {{22.0, 20.6}, {45.2, 10.8},  {57.9, 10.8}, {70.6, 19.6},
                                           {91.8, 19.6}, {113.0, 19.6}, {134.1, 19.6}};
constexpr TotalsCellLayout kTotalsR2K[] = {{17.7, 18.3}, {38.4, 9.8},  {48.9, 9.8},  {59.8, 17.2},
                                           {78.6, 17.2}, {97.4, 19.6}, {118.3, 9.5}, {139.7, 17.5}};
constexpr TotalsCellLayout kTotalsR3K[] = {{17.7, 18.3},  {38.4, 9.8},  {48.9, 9.8},  {59.8, 17.2},
                                           {78.8, 17.2},  {97.4, 19.6}, {118.3, 9.5}, {128.9, 9.5},
                                           {139.7, 17.5}, {158.5, 17.0}};

constexpr ReportFont kBold8{kArial, 8, true};
constexpr ReportFont kBold9{kArial, 9, true};
constexpr ReportFont kBold10{kArial, 10, true};

const char* const kPeriodRanges = "Итоговые значения за отчетный период:";
const char* const kPeriodAverages = "Средние значения  за отчетный период:";
const char* const kDayRanges = "Итоговые значения за сутки:";
const char* const kDayAverages = "Средние значения  за сутки:";

const GroupedFormLayout kDailyR2K{"Суточные показания KELVO-3 (R2K)",
                                  QMarginsF(10, 10, 5, 10),
                                  195,
                                  kArial,
                                  64.6,
                                  kBold8,
                                  false,
                                  42.6,
                                  0,
                                  142,
                                  true,
                                  49.7,
                                  kBold8,
                                  54,
                                  kColumnsR2K,
                                  kDateHeader,
                                  0,
                                  kBold8,
                                  kBold8,
                                  kPeriodRanges,
                                  kPeriodAverages,
                                  6.3,
                                  18.0,
                                  kTotalsR2K,
                                  true,
                                  10.6,
                                  172.8};

const GroupedFormLayout kDailyR3K{"Суточные показания KELVO-3 (R3K)",
                                  QMarginsF(10, 10, 5, 15),
                                  195,
                                  kArial,
                                  34.1,
                                  kBold8,
                                  false,
                                  12.2,
                                  0,
                                  195,
                                  false,
                                  19.3,
                                  kBold8,
                                  23.5,
                                  kColumnsR3K,
                                  kDateHeader,
                                  0,
                                  kBold8,
                                  kBold8,
                                  kPeriodRanges,
                                  kPeriodAverages,
                                  6.3,
                                  18.0,
                                  kTotalsR3K,
                                  false,
                                  0,
                                  0};

const GroupedFormLayout kHourlyR1K{"Почасовые показания KELVO-3",
                                   QMarginsF(20, 10, 10, 15),
                                   180.2,
                                   kTahoma,
                                   25.9,
                                   kBold10,
                                   true,
                                   12.2,
                                   10.6,
                                   36.2,
                                   false,
                                   -1,
                                   kBold8,
                                   19.3,
                                   kColumnsR1K,
                                   kHourHeader,
                                   kHourlyFieldStart,
                                   ReportFont{kTahoma, 8, true},
                                   ReportFont{kTahoma, 8, true},
                                   kDayRanges,
                                   kDayAverages,
                                   6.3,
                                   18.3,
                                   kTotalsR1K,
                                   true,
                                   9.3,
                                   162.2};

const GroupedFormLayout kHourlyR2K{"Почасовые показания KELVO-3 (R2K)",
                                   QMarginsF(10, 10, 5, 15),
                                   195,
                                   kArial,
                                   34.1,
                                   kBold10,
                                   true,
                                   12.2,
                                   10.6,
                                   36.2,
                                   false,
                                   19.3,
                                   kBold9,
                                   23.5,
                                   kColumnsR2K,
                                   kHourHeader,
                                   kHourlyFieldStart,
                                   kBold10,
                                   kBold9,
                                   kDayRanges,
                                   kDayAverages,
                                   6.3,
                                   18.0,
                                   kTotalsR2K,
                                   false,
                                   0,
                                   0};

const GroupedFormLayout kHourlyR3K{"Почасовые показания KELVO-3",
                                   QMarginsF(10, 10, 5, 15),
                                   195,
                                   kArial,
                                   34.1,
                                   kBold10,
                                   true,
                                   12.2,
                                   10.6,
                                   36.2,
                                   false,
                                   19.3,
                                   kBold9,
                                   23.5,
                                   kColumnsR3K,
                                   kHourHeader,
                                   kHourlyFieldStart,
                                   kBold10,
                                   kBold9,
                                   kDayRanges,
                                   kDayAverages,
                                   6.3,
                                   18.0,
                                   kTotalsR3K,
                                   false,
                                   0,
                                   0};

} // namespace

const GroupedFormLayout* dailyGroupedForm(std::uint8_t variantCode) {
    switch (variantCode) {
    case kVariantR2K:
        return &kDailyR2K;
    case kVariantR3K:
        return &kDailyR3K;
    }
    return nullptr;
}

const GroupedFormLayout* hourlyForm(std::uint8_t variantCode) {
    switch (variantCode) {
    case kVariantR1K:
        return &kHourlyR1K;
    case kVariantR2K:
        return &kHourlyR2K;
    case kVariantR3K:
        return &kHourlyR3K;
    }
    return nullptr;
}

ColumnLayouts columnsR1K() {
    return kColumnsR1K;
}

} // namespace kelvo
