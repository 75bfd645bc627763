// The program with its windows.
#include <exception>
#include <optional>

#include <QApplication>

#include "configuration.h"
#include "dialog_seam.h"
#include "help_and_version.h"
#include "main/program.h"

int main(int argc, char** argv) {
    if (const std::optional<int> answered = kelvo::answerHelpOrVersion(argc, argv))
        return *answered;
    // Qt takes its own options (-platform and the like) out of the arguments first.
    QApplication app(argc, argv);
    try {
        kelvo::Program program(QCoreApplication::arguments().mid(1), kelvo::readConfiguration());
        return app.exec();
    } catch (const std::exception& error) {
        kelvo::showMessage(nullptr, QString::fromLocal8Bit(error.what()), kelvo::kApplicationTitle,
                           QMessageBox::Critical);
        return 0;
    }
}
