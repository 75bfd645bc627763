#include "user_guide_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace kelvo {

UserGuideWindow::UserGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("userGuide"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("userGuideText"));
    browser->setSource(QUrl(QStringLiteral("qrc:/kelvo/user_guide.html")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    resize(640, 720);
}

} // namespace kelvo
