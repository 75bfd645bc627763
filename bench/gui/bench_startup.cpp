// Start-up of the program until its main window is shown, against the goal of 0.5 s.
// Each run is a fresh process (this program again, started with --child), so that loading
// the libraries, the fonts and the platform counts as it does for the user.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "main/main_window.h"
#include "main/program.h"

namespace {

constexpr double kGoalMs = 500.0;
constexpr int kRuns = 9;
constexpr int kTimeoutMs = 30000;
const QByteArray kShown = "shown";

// Reports "shown" on the first paint of the main window, then ends the child.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            std::printf("%s\n", kShown.constData());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program makes its data folder where it starts: not in the caller's folder.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    kelvo::Program program({}, kelvo::readConfiguration());
    FirstPaint firstPaint;
    program.windows().main->installEventFilter(&firstPaint);
    QTimer::singleShot(kTimeoutMs, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

double startOnce(const QString& self) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QStringLiteral("--child")});
    QByteArray output;
    while (!output.contains(kShown) && child.waitForReadyRead(kTimeoutMs))
        output += child.readAllStandardOutput();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(kTimeoutMs);
    return output.contains(kShown) ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "no display: measuring on the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    startOnce(self); // warms the file cache; not counted
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double ms = startOnce(self);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: the main window was not shown\n", run + 1);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("start-up to main window shown: median %.1f ms over %d runs (min %.1f, max %.1f); "
                "goal <= %.0f ms; ratio %.3f\n",
                median, kRuns, times.front(), times.back(), kGoalMs, median / kGoalMs);
    return 0;
}
