#pragma once

#include <QDate>
#include <QStringList>

namespace kelvo {

// What to print of an archive: the dates picked for a daily one, the days ticked (in the
// archive's order) for an hourly one.
struct ReportChoice {
    QDate from;
    QDate to;
    QStringList days;
};

} // namespace kelvo
