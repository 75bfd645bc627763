#pragma once

#include <QDate>

namespace kelvo {

// The days of a daily archive request, both included.
struct DateInterval {
    QDate from;
    QDate to;
};

} // namespace kelvo
