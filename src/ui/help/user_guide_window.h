#pragma once

#include <QWidget>

class QTextBrowser;

namespace kelvo {

// The program's user guide, from its resources: no browser is needed to read it.
class UserGuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit UserGuideWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* browser_;
};

} // namespace kelvo
