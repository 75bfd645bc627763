#pragma once

#include <QWidget>

namespace kelvo {

// The current readings report.
class TcValsRep : public QWidget {
    Q_OBJECT
public:
    explicit TcValsRep(QWidget* parent = nullptr);
};

extern TcValsRep* cValsRep;

} // namespace kelvo
