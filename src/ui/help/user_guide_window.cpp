#include "user_guide_window.h"

#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "window_placement.h"

namespace kelvo {

UserGuideWindow::UserGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("userGuide"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("userGuideText"));
    browser_->setSource(QUrl(QStringLiteral("qrc:/kelvo/user_guide.html")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 720);
}

void UserGuideWindow::showEvent(QShowEvent* event) {
    // Over the middle of the main window, where the eye already is, at each opening; a window
    // brought back from the task bar stays where it was.
    if (!event->spontaneous())
        centreOnOwner(this);
    QWidget::showEvent(event);
}

} // namespace kelvo
