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
#include "session/archive_session.h"
#include "storage/data_folder.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

const QString kCaption = QStringLiteral("Опрос приборов");
const QString kListFilter = QStringLiteral("Списки приборов (*.tsv);;Все файлы (*)");

QSpinBox* spinBox(QWidget* parent, const QString& name, int lowest, int highest, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    box->setValue(value);
    return box;
}

} // namespace

CollectWindow::CollectWindow(ArchiveSession& session, QWidget* parent,
                             CollectEngine::BackendFactory backends)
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
        engine_->stop();
        while (engine_->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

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

    jobsBox_ = spinBox(this, QStringLiteral("collectJobs"), 1, 32, 4);
    retriesBox_ = spinBox(this, QStringLiteral("collectRetries"), 0, 100, 2);
    retryWaitBox_ = spinBox(this, QStringLiteral("collectRetryWait"), 0, 3600, 10);
    startButton_ = new QPushButton(QStringLiteral("Начать"), this);
    startButton_->setObjectName(QStringLiteral("collectStart"));
    startButton_->setShortcut(Qt::Key_F5);
    startButton_->setToolTip(QStringLiteral("Начать опрос (F5)"));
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
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveList(); });
    connect(removeButton_, &QPushButton::clicked, table_, &CollectTable::removeSelectedLines);
    connect(startButton_, &QPushButton::clicked, this, &CollectWindow::start);
    connect(stopButton_, &QPushButton::clicked, this, &CollectWindow::stop);
    connect(openReportButton_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(htmlPath_)); });
    connect(table_, &CollectTable::listEdited, this, [this] {
        listEdited_ = true;
        showListName();
    });
}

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
    addAction(other);
    connect(other, &QAction::triggered, this, [this] {
        if (!isRunning())
            table_->addLine(QString());
    });
    // A port that does not open now is shown disabled with its reason, as in the menu "Порт".
    connect(menu, &QMenu::aboutToShow, this, [menu] {
        for (QAction* action : menu->actions()) {
            if (!comPortNames().contains(action->text()))
                continue;
            const PortProbe probe = probePort(action->text());
            action->setEnabled(probe.available);
            action->setToolTip(probe.available ? action->text() : probe.reason);
        }
    });
    return menu;
}

void CollectWindow::showListName() {
    const QString name =
        listPath_.isEmpty() ? QStringLiteral("новый список") : QDir::toNativeSeparators(listPath_);
    listLabel_->setText(name + (listEdited_ ? QStringLiteral(" *") : QString()));
    setWindowTitle(kCaption + QStringLiteral(" — ") + listLabel_->text());
}

void CollectWindow::showError(const QString& text) {
    showMessage(this, text, kCaption, QMessageBox::Warning);
}

void CollectWindow::openList() {
    if (isRunning())
        return;
    if (listEdited_ && table_->rowCount() > 0 &&
        showMessage(this, QStringLiteral("Изменения списка не сохранены. Открыть другой список?"),
                    kCaption, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString path =
        dialogs().openFileName({this, QStringLiteral("Открыть список приборов"),
                                session_.dataFolder().path(), kListFilter, QString()});
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    if (!readCollectFile(path, bytes, error)) {
        showError(error);
        return;
    }
    const CollectList list = parseCollectList(bytes);
    if (!list.ok()) {
        showError(QStringLiteral("Список %1 не прочитан: %2").arg(path, list.error));
        return;
    }
    table_->setLines(list.lines);
    listPath_ = QFileInfo(path).absoluteFilePath();
    listEdited_ = false;
    summaryLabel_->clear();
    openReportButton_->hide();
    showListName();
}

bool CollectWindow::saveList() {
    const QString path =
        dialogs().saveFileName({this, QStringLiteral("Сохранить список приборов"),
                                listPath_.isEmpty() ? session_.dataFolder().path() : listPath_,
                                kListFilter, QStringLiteral("tsv")});
    if (path.isEmpty())
        return false;
    const WriteResult written =
        writeFileSafely(path, collectListText(table_->lines()), WriteMode::Replace);
    if (!written.ok) {
        showError(QStringLiteral("Не удалось сохранить список %1: %2").arg(path, written.cause));
        return false;
    }
    listPath_ = QFileInfo(path).absoluteFilePath();
    listEdited_ = false;
    showListName();
    return true;
}

bool CollectWindow::prepareRunList(QString& path, QByteArray& bytes,
                                   std::vector<CollectLine>& lines) {
    QString error;
    const bool openedUnchanged = !listPath_.isEmpty() && !listEdited_;
    if (openedUnchanged) {
        path = listPath_;
        if (!readCollectFile(path, bytes, error)) {
            showError(error);
            return false;
        }
    } else {
        // The report names its list, and a resume needs it as it was: an edited table is
        // kept as a list of its own beside the run's reports.
        bytes = collectListText(table_->lines());
        path = QDir(session_.dataFolder().path())
                   .filePath(collectReportBaseName(runStarted_) + QStringLiteral("-list.tsv"));
    }
    const CollectList list = parseCollectList(bytes);
    if (!list.ok()) {
        showError(list.error);
        return false;
    }
    if (list.lines.empty()) {
        showError(QStringLiteral("В списке нет приборов."));
        return false;
    }
    if (!openedUnchanged) {
        const WriteResult written = writeFileSafely(path, bytes, WriteMode::CreateNew);
        if (!written.ok) {
            showError(QStringLiteral("Не удалось записать список %1: %2").arg(path, written.cause));
            return false;
        }
    }
    lines = list.lines;
    return true;
}

void CollectWindow::start() {
    if (isRunning())
        return;
    runStarted_ = QDateTime::currentDateTime();
    const QString folder = session_.dataFolder().path();
    if (const Status made = makeDataFolder(folder); !made.ok()) {
        showError(made.cause());
        return;
    }
    QString listPath;
    QByteArray listBytes;
    std::vector<CollectLine> lines;
    if (!prepareRunList(listPath, listBytes, lines))
        return;
    // The rows shown are the lines run, in the same order.
    table_->setLines(lines);
    CollectEngine::Options options;
    options.jobs = jobsBox_->value();
    options.retries = retriesBox_->value();
    options.retryWaitMs = retryWaitBox_->value() * 1000;
    options.dataFolder = QFileInfo(folder).absoluteFilePath();
    options.database = session_.databaseTarget();
    engine_ = std::make_unique<CollectEngine>(lines, options, backends_);
    connect(engine_.get(), &CollectEngine::lineChanged, this, &CollectWindow::lineChanged);
    connect(engine_.get(), &CollectEngine::finished, this, &CollectWindow::finishRun);
    reportPath_.clear();
    htmlPath_.clear();
    runListPath_ = listPath;
    runListSha256_ = listSha256(listBytes);
    progress_->setRange(0, int(lines.size()));
    progress_->setValue(0);
    summaryLabel_->clear();
    openReportButton_->hide();
    setRunning(true);
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->showOutcome(row, engine_->rows()[std::size_t(row)].outcome, true);
    engine_->start();
}

void CollectWindow::stop() {
    if (isRunning())
        engine_->stop();
}

void CollectWindow::lineChanged(int row) {
    const std::vector<CollectRow>& rows = engine_->rows();
    table_->showOutcome(row, rows[std::size_t(row)].outcome, engine_->isRunning());
    progress_->setValue(int(std::count_if(rows.begin(), rows.end(), [](const CollectRow& r) {
        return collectStateEnded(r.outcome.state);
    })));
}

void CollectWindow::finishRun() {
    const std::vector<CollectRow>& rows = engine_->rows();
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->showOutcome(row, rows[std::size_t(row)].outcome, false);
    setRunning(false);
    const QDir folder(session_.dataFolder().path());
    const QString base = collectReportBaseName(runStarted_);
    const QString tsv = folder.filePath(base + QStringLiteral(".tsv"));
    const QString html = folder.filePath(base + QStringLiteral(".html"));
    QStringList failures;
    WriteResult written = writeFileSafely(tsv, collectReportTsv(runListPath_, runListSha256_, rows),
                                          WriteMode::Replace);
    if (written.ok)
        reportPath_ = tsv;
    else
        failures << QStringLiteral("%1: %2").arg(tsv, written.cause);
    written = writeFileSafely(html, collectReportHtml(runListPath_, rows), WriteMode::Replace);
    if (written.ok)
        htmlPath_ = html;
    else
        failures << QStringLiteral("%1: %2").arg(html, written.cause);
    summaryLabel_->setText(
        collectSummary(rows) +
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
        QTimer::singleShot(0, this, [this] {
            closeWhenStopped_ = false;
            close();
            emit stoppedForClose();
        });
    }
}

void CollectWindow::setRunning(bool running) {
    table_->setEditable(!running);
    for (QWidget* control :
         std::initializer_list<QWidget*>{openButton_, saveButton_, addButton_, removeButton_,
                                         jobsBox_, retriesBox_, retryWaitBox_, startButton_})
        control->setEnabled(!running);
    stopButton_->setEnabled(running);
}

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
