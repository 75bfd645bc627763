#include "program.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>

#include "link/meter_link.h"
#include "link/serial_port_backend.h"
#include "service/tdampform.h"
#include "main/forms.h"
#include "main/start_arguments.h"
#include "main/tform1.h"
#include "window_placement.h"

namespace kelvo {

Program::Program(const QStringList& programArguments) {
    // Desktops that group windows by program show the title of the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvo-archive"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvo/kelvo-archive.svg")));
    // Qt's own buttons and file dialogs speak the program's language.
    if (qtTexts_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);

    link_ = std::make_unique<MeterLink>(std::make_unique<SerialPortBackend>());
    createForms(*link_);
    // What X11 task bars and pagers show for the program, apart from the window's caption.
    Form1->setWindowIconText(kApplicationTitle);
    Form1->show();
    if (isDumpStart(programArguments)) {
        placeInBottomRightCorner(dampForm);
        dampForm->show();
    }
}

Program::~Program() {
    destroyForms();
    QCoreApplication::removeTranslator(&qtTexts_);
}

} // namespace kelvo
