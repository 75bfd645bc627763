// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "collect/collect_list.h"
#include "collect_table.h"
#include "dialog_seam.h"
#include "link/port_names.h"
#include "link/port_probe.h"
#include "messages/status_messages.h"
#include "protocol/meter_line.h"
#include "session/archive_session.h"
#include "storage/data_folder.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

// Caption of every message box here and the start of the window title.
const QString kCaption = QStringLiteral("Опрос приборов");
const QString kListFilter = QStringLiteral("Списки приборов (*.tsv);;Все файлы (*)");
const QString kReportFilter = QStringLiteral("Отчеты опроса (*.tsv);;Все файлы (*)");

// The value is set after the range, so a value outside it is clamped into it.
QSpinBox* spinBox(QWidget* parent, const QString& name, int lowest, int highest, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    box->setValue(value);
    return box;
}

} // namespace

// showListName and setRunning(false) run after createControls because both use its widgets; the
// window starts on an unnamed, unedited list with Stop disabled.
CollectWindow::CollectWindow(ArchiveSession& session, QWidget* parent,
                             CollectRun::BackendFactory backends)
    : QWidget(parent, Qt::Window), session_(session), backends_(std::move(backends)) {
    setObjectName(QStringLiteral("collectWindow"));
    createControls();
    showListName();
    setRunning(false);
    resize(900, 480);
}

CollectWindow::~CollectWindow() {
    // The reads run on worker threads that report to the engine: they end before it goes.
    if (isRunning()) {
        run_->stop();
        // Events keep being delivered while waiting, so the workers' reports reach the run until
        // it stops; the destructor blocks for as long as that takes.
        while (run_->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Creates the widgets before the layouts and connections that use them; each is given the window
// as parent.
void CollectWindow::createControls() {
    table_ = new CollectTable(this);
    listLabel_ = new QLabel(this);
    listLabel_->setObjectName(QStringLiteral("collectListName"));

    openButton_ = new QPushButton(QStringLiteral("Открыть список..."), this);
    openButton_->setObjectName(QStringLiteral("collectOpen"));
    openButton_->setShortcut(QKeySequence::Open);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить список..."), this);
    saveButton_->setObjectName(QStringLiteral("collectSave"));
    saveButton_->setShortcut(QKeySequence::Save);
    addButton_ = new QToolButton(this);
    addButton_->setObjectName(QStringLiteral("collectAdd"));
    addButton_->setText(QStringLiteral("Добавить прибор"));
    addButton_->setPopupMode(QToolButton::InstantPopup);
    addButton_->setMenu(createPortMenu());
    removeButton_ = new QPushButton(QStringLiteral("Удалить строку"), this);
    removeButton_->setObjectName(QStringLiteral("collectRemove"));
    removeButton_->setShortcut(QKeySequence::Delete);

    // Parallel reads are 1 to 32 (default 4), retries 0 to 100 (default 2), and the wait before a
    // retry 0 to 3600 seconds (default 10), turned into milliseconds in beginRun.
    jobsBox_ = spinBox(this, QStringLiteral("collectJobs"), 1, 32, 4);
    retriesBox_ = spinBox(this, QStringLiteral("collectRetries"), 0, 100, 2);
    retryWaitBox_ = spinBox(this, QStringLiteral("collectRetryWait"), 0, 3600, 10);
    startButton_ = new QPushButton(QStringLiteral("Начать"), this);
    startButton_->setObjectName(QStringLiteral("collectStart"));
    startButton_->setShortcut(Qt::Key_F5);
    startButton_->setToolTip(QStringLiteral("Начать опрос (F5)"));
    continueButton_ = new QPushButton(QStringLiteral("Продолжить"), this);
    continueButton_->setObjectName(QStringLiteral("collectContinue"));
    continueButton_->setToolTip(QStringLiteral(
        "Продолжить прерванный опрос: прочитать приборы, не прочитанные по его отчету"));
    stopButton_ = new QPushButton(QStringLiteral("Остановить"), this);
    stopButton_->setObjectName(QStringLiteral("collectStop"));
    stopButton_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    stopButton_->setToolTip(QStringLiteral("Остановить опрос (Shift+F5)"));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("collectProgress"));
    summaryLabel_ = new QLabel(this);
    summaryLabel_->setObjectName(QStringLiteral("collectSummary"));
    summaryLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openReportButton_ = new QPushButton(QStringLiteral("Открыть отчет"), this);
    openReportButton_->setObjectName(QStringLiteral("collectOpenReport"));
    // Shown only after a run that wrote its HTML report.
    openReportButton_->hide();

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(openButton_);
    listRow->addWidget(saveButton_);
    listRow->addWidget(addButton_);
    listRow->addWidget(removeButton_);
    listRow->addWidget(listLabel_, 1);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(new QLabel(QStringLiteral("Одновременно:"), this));
    runRow->addWidget(jobsBox_);
    runRow->addWidget(new QLabel(QStringLiteral("Повторов:"), this));
    runRow->addWidget(retriesBox_);
    runRow->addWidget(new QLabel(QStringLiteral("Пауза перед повтором, с:"), this));
    runRow->addWidget(retryWaitBox_);
    runRow->addStretch(1);
    runRow->addWidget(startButton_);
    runRow->addWidget(continueButton_);
    runRow->addWidget(stopButton_);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(summaryLabel_, 1);
    endRow->addWidget(openReportButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow);
    layout->addWidget(table_, 1);
    layout->addLayout(runRow);
    layout->addWidget(progress_);
    layout->addLayout(endRow);

    connect(openButton_, &QPushButton::clicked, this, &CollectWindow::openList);
    // saveList returns a bool, so the button calls it through a lambda.
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveList(); });
    connect(removeButton_, &QPushButton::clicked, table_, &CollectTable::removeSelectedLines);
    connect(startButton_, &QPushButton::clicked, this, &CollectWindow::start);
    connect(continueButton_, &QPushButton::clicked, this, &CollectWindow::continueRun);
    connect(stopButton_, &QPushButton::clicked, this, &CollectWindow::stop);
    connect(openReportButton_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(htmlPath_)); });
    // Any user edit of the list marks it unsaved and adds " *" to the shown name.
    connect(table_, &CollectTable::listEdited, this, [this] {
        listEdited_ = true;
        showListName();
    });
}

// Holds the COM ports known when the window is built, and each adds a line on that port; the last
// item adds a line with an empty port for typing another port or address.
QMenu* CollectWindow::createPortMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("collectPorts"));
    menu->setToolTipsVisible(true);
    for (const QString& port : comPortNames())
        connect(menu->addAction(port), &QAction::triggered, this,
                [this, port] { table_->addLine(port); });
    menu->addSeparator();
    QAction* other = menu->addAction(QStringLiteral("Другой порт или адрес..."));
    other->setShortcut(Qt::Key_Insert);
    // Also added to the window, so Insert works without opening the menu; the isRunning check
    // stops it adding lines during a run, while the menu button itself is disabled.
    addAction(other);
    connect(other, &QAction::triggered, this, [this] {
        if (!isRunning())
            table_->addLine(QString());
    });
    // A port that does not open now is shown disabled with its reason, as in the menu "Порт".
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            // Only actions whose text is a port name now are probed; the separator, the other-port
            // item and a port no longer listed keep their state.
            if (!comPortNames().contains(action->text()))
                continue;
            // The name goes through the session's port mapping before the port is probed with
            // kMeterLine.
            const PortProbe probe = probePort(session_.ports().resolve(action->text()), kMeterLine);
            action->setEnabled(probe.available());
            action->setToolTip(probe.available() ? action->text()
                                                 : statusMessage(probe.status).text);
        }
    });
    return menu;
}

void CollectWindow::showListName() {
    // Example: an edited new list reads "новый список *", and the title reads "Опрос приборов —
    // новый список *".
    const QString name =
        listPath_.isEmpty() ? QStringLiteral("новый список") : QDir::toNativeSeparators(listPath_);
    listLabel_->setText(name + (listEdited_ ? QStringLiteral(" *") : QString()));
    setWindowTitle(kCaption + QStringLiteral(" — ") + listLabel_->text());
}

void CollectWindow::showError(const QString& text) {
    showMessage(this, text, kCaption, QMessageBox::Warning);
}

// True without asking when nothing is unsaved or the table is empty; otherwise only a Yes answer
// allows replacing.
bool CollectWindow::mayReplaceList() {
    return !listEdited_ || table_->rowCount() == 0 ||
           showMessage(this,
                       QStringLiteral("Изменения списка не сохранены. Открыть другой список?"),
                       kCaption, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Resets the window to a freshly loaded list: not edited, with no summary and no report button.
void CollectWindow::showList(const std::vector<CollectLine>& lines, const QString& path) {
    table_->setLines(lines);
    // Stored absolute so it keeps naming the same file after the current folder changes.
    listPath_ = QFileInfo(path).absoluteFilePath();
    listEdited_ = false;
    summaryLabel_->clear();
    openReportButton_->hide();
    showListName();
}

void CollectWindow::openList() {
    // Blocked during a run, and when the user keeps unsaved edits.
    if (isRunning() || !mayReplaceList())
        return;
    const QString path =
        dialogs().openFileName({this, QStringLiteral("Открыть список приборов"),
                                session_.dataFolder().path(), kListFilter, QString()});
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    // Read failures and parse failures are reported separately, and either leaves the table
    // unchanged.
    if (!readCollectFile(path, bytes, error)) {
        showError(error);
        return;
    }
    const CollectList list = parseCollectList(bytes);
    if (!list.ok()) {
        showError(QStringLiteral("Список %1 не прочитан: %2").arg(path, list.error));
        return;
    }
    showList(list.lines, path);
}

// Returns false on cancel or on a write failure, leaving the path and the edited mark unchanged.
bool CollectWindow::saveList() {
    const QString path =
        dialogs().saveFileName({this, QStringLiteral("Сохранить список приборов"),
                                listPath_.isEmpty() ? session_.dataFolder().path() : listPath_,
                                kListFilter, QStringLiteral("tsv")});
    if (path.isEmpty())
        return false;
    const Status written =
        writeFileSafely(path, collectListText(table_->lines()), WriteMode::Replace);
    if (!written.ok()) {
        showError(
            QStringLiteral("Не удалось сохранить список %1: %2").arg(path, statusCause(written)));
        return false;
    }
    listPath_ = QFileInfo(path).absoluteFilePath();
    listEdited_ = false;
    showListName();
    return true;
}

// Makes sure the data folder exists before any run file is written into it; a failure is shown and
// stops the start.
bool CollectWindow::makeRunFolder() {
    const QString folder = session_.dataFolder().path();
    if (const Status made = makeDataFolder(folder); !made.ok()) {
        showError(statusMessage(made).text);
        return false;
    }
    return true;
}

bool CollectWindow::prepareRunList(CollectRunList& list) {
    // Only a list opened from a file and not edited since is run from that file as it is.
    const bool openedUnchanged = !listPath_.isEmpty() && !listEdited_;
    // The report names its list, and a resume needs it as it was: an edited table is kept as a
    // list of its own beside the run's reports.
    CollectRunListChoice chosen =
        openedUnchanged
            ? readCollectRunList(listPath_)
            : collectRunList(collectRunFilePath(session_.dataFolder().path(), runStarted_,
                                                QStringLiteral("-list.tsv")),
                             collectListText(table_->lines()));
    if (!chosen.ok()) {
        showError(chosen.error);
        return false;
    }
    // An empty list is refused before anything is written.
    if (chosen.list.lines.empty()) {
        showError(QStringLiteral("В списке нет приборов."));
        return false;
    }
    if (!openedUnchanged) {
        // The copy is written with CreateNew, and a failure stops the run before it starts.
        const Status written =
            writeFileSafely(chosen.list.path, chosen.list.bytes, WriteMode::CreateNew);
        if (!written.ok()) {
            showError(QStringLiteral("Не удалось записать список %1: %2")
                          .arg(chosen.list.path, statusCause(written)));
            return false;
        }
    }
    list = std::move(chosen.list);
    return true;
}

void CollectWindow::start() {
    if (isRunning())
        return;
    // Taken before the list is prepared because the saved copy and both report names use this same
    // time.
    runStarted_ = QDateTime::currentDateTime();
    CollectRunList list;
    if (!makeRunFolder() || !prepareRunList(list))
        return;
    beginRun(std::move(list));
}

void CollectWindow::continueRun() {
    // A resume replaces the table, so unsaved edits are asked about first.
    if (isRunning() || !mayReplaceList())
        return;
    const QString path =
        dialogs().openFileName({this, QStringLiteral("Продолжить опрос по его отчету"),
                                session_.dataFolder().path(), kReportFilter, QString()});
    if (path.isEmpty())
        return;
    const CollectResume earlier = readCollectReport(path);
    if (!earlier.error.isEmpty()) {
        showError(QStringLiteral("Отчет %1 не прочитан: %2").arg(path, earlier.error));
        return;
    }
    CollectRunListChoice chosen = resumeCollectRunList(earlier);
    if (!chosen.ok()) {
        showError(chosen.error);
        return;
    }
    // Nothing starts when the report shows every line already read.
    if (chosen.list.linesToRun().empty()) {
        showError(QStringLiteral("По отчету %1 все приборы списка прочитаны.").arg(path));
        return;
    }
    // A resumed run gets its own start time, and so its own report files.
    runStarted_ = QDateTime::currentDateTime();
    if (!makeRunFolder())
        return;
    // The technician goes on with the list the report ran: it is the one open now.
    showList(chosen.list.lines, chosen.list.path);
    beginRun(std::move(chosen.list));
}

void CollectWindow::beginRun(CollectRunList list) {
    const QString folder = session_.dataFolder().path();
    CollectRun::Options options;
    options.jobs = jobsBox_->value();
    options.retries = retriesBox_->value();
    // Seconds in the box become milliseconds: 10 gives 10000.
    options.retryWaitMs = retryWaitBox_->value() * 1000;
    // Made absolute so it does not depend on the process's current folder, which the settings
    // dialog can change.
    options.dataFolder = QFileInfo(folder).absoluteFilePath();
    options.database = session_.databaseTarget();
    options.ports = session_.ports();
    options.limits = limits_;
    const CollectRun::ReportPaths reports{
        collectRunFilePath(folder, runStarted_, QStringLiteral(".tsv")),
        collectRunFilePath(folder, runStarted_, QStringLiteral(".html"))};
    // A new run object replaces the previous one; its signals are connected before start() so that
    // no line change is missed.
    run_ = std::make_unique<CollectRun>(std::move(list), options, reports, backends_);
    connect(run_.get(), &CollectRun::lineChanged, this, &CollectWindow::lineChanged);
    connect(run_.get(), &CollectRun::finished, this, &CollectWindow::finishRun);
    // The table shows the whole list: the lines run, in the same order, and those an earlier
    // run read, as read.
    table_->setLines(run_->list().lines);
    reportPath_.clear();
    htmlPath_.clear();
    // The bar counts the run's rows, which can be fewer than the table's lines when a resume skips
    // lines read before; lineChanged sets it to the number of ended rows.
    progress_->setRange(0, int(run_->rows().size()));
    progress_->setValue(0);
    summaryLabel_->clear();
    openReportButton_->hide();
    setRunning(true);
    // Every line is drawn once before start() with runGoing true, so lines not yet begun read as
    // queued.
    for (int index = 0; index < table_->rowCount(); ++index)
        table_->showOutcome(index, run_->listOutcome(index), true);
    run_->start();
}

void CollectWindow::stop() {
    if (isRunning())
        run_->stop();
}

void CollectWindow::lineChanged(int row) {
    const std::vector<CollectRow>& rows = run_->rows();
    // row is the run's row, and listIndexOf turns it into the table line; the two differ on a
    // resumed run.
    const int index = run_->listIndexOf(row);
    table_->showOutcome(index, run_->listOutcome(index), run_->isRunning());
    // Recounts ended rows on every change instead of keeping a tally; for example, 3 of 5 rows
    // ended sets the bar to 3.
    progress_->setValue(int(std::count_if(rows.begin(), rows.end(), [](const CollectRow& r) {
        return collectStateEnded(r.outcome.state);
    })));
}

void CollectWindow::finishRun() {
    // Redrawn with runGoing false, so lines never begun show their own state, not queued.
    for (int index = 0; index < table_->rowCount(); ++index)
        table_->showOutcome(index, run_->listOutcome(index), false);
    setRunning(false);
    QStringList failures;
    // Each written report is sorted: failures are collected for one message, the one at the TSV
    // path becomes reportPath_, and any other success is taken as the HTML report.
    for (const CollectRun::WrittenReport& report : run_->writtenReports()) {
        if (!report.result.ok())
            failures << QStringLiteral("%1: %2").arg(report.path, statusCause(report.result));
        else if (report.path == run_->reportPaths().tsv)
            reportPath_ = report.path;
        else
            htmlPath_ = report.path;
    }
    summaryLabel_->setText(
        run_->summary() +
        (reportPath_.isEmpty()
             ? QString()
             : QStringLiteral(". Отчет: %1").arg(QDir::toNativeSeparators(reportPath_))));
    openReportButton_->setVisible(!htmlPath_.isEmpty());
    emit runFinished();
    if (!failures.isEmpty())
        showError(QStringLiteral("Не удалось записать отчет опроса:\n") +
                  failures.join(QLatin1Char('\n')));
    // The run may end inside the stop that a close asked for: the close comes after it.
    if (closeWhenStopped_) {
        // Deferred to the event loop so that the close runs after this handler returns. The flag
        // is cleared first, so mayClose no longer sees a pending stop, and the now-ended run lets
        // the close go through.
        QTimer::singleShot(0, this, [this] {
            closeWhenStopped_ = false;
            close();
            emit stoppedForClose();
        });
    }
}

void CollectWindow::setRunning(bool running) {
    // One switch covers all list and run controls; only Stop takes the opposite state.
    table_->setEditable(!running);
    for (QWidget* control : std::initializer_list<QWidget*>{
             openButton_, saveButton_, addButton_, removeButton_, jobsBox_, retriesBox_,
             retryWaitBox_, startButton_, continueButton_})
        control->setEnabled(!running);
    stopButton_->setEnabled(running);
}

// Returns true only when no run is going. The first close during a run asks, and a Yes stops the
// run and marks the window to close when finishRun is reached. Further closes while stopping are
// refused without asking.
bool CollectWindow::mayClose() {
    if (!isRunning())
        return true;
    if (!closeWhenStopped_ &&
        showMessage(this, QStringLiteral("Идет опрос приборов. Остановить его и закрыть окно?"),
                    kCaption, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        closeWhenStopped_ = true;
        stop();
    }
    return false;
}

void CollectWindow::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace kelvo
