#include "user_guide_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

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

} // namespace kelvo
