#pragma once

#include <QWidget>

namespace kelvo {

// The data window: the table of the archive in memory and its chart.
class TDF : public QWidget {
    Q_OBJECT
public:
    explicit TDF(QWidget* parent = nullptr);
};

extern TDF* DF;

} // namespace kelvo
