// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QDateTime>
#include <QWidget>

#include "collect/collect_run.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kelvo {

class ArchiveSession;
class CollectTable;

// "Опрос приборов": a list of meters to read unattended, edited as a table, loaded from and
// saved to a list file, and run as `kelvo-cli collect` runs it (a CollectRun), into the
// session's data folder and database; an interrupted run goes on from its report as
// `kelvo-cli collect --resume` does. Reads run on worker threads; the window only shows them.
class CollectWindow : public QWidget {
    Q_OBJECT
public:
    // `backends` reaches the meters (the serial ports when empty).
    explicit CollectWindow(ArchiveSession& session, QWidget* parent = nullptr,
                           CollectRun::BackendFactory backends = {});
    ~CollectWindow() override;

    bool isRunning() const { return run_ && run_->isRunning(); }
    // The time limits of the runs' ports.
    void setLimits(const LinkLimits& limits) { limits_ = limits; }
    // The list shown, as the engine gets it (for a test).
    CollectTable* table() const { return table_; }

    // Nothing to ask when no run is going; else asks whether to stop it, and when the user
    // agrees stops it and emits stoppedForClose once it has ended. False while a run goes.
    bool mayClose();
    // The user agreed to stop the run so as to close: stoppedForClose will follow.
    bool closingWhenStopped() const { return closeWhenStopped_; }

    // The commands, as the buttons run them.
    void openList();
    bool saveList();
    void start();
    // Asks for the report of an earlier run, opens the list it names and reads the lines it
    // did not read.
    void continueRun();
    void stop();

    // Where the last run's reports went (empty before the first run ends).
    QString reportPath() const { return reportPath_; }
    QString htmlReportPath() const { return htmlPath_; }

signals:
    // A run ended; what it read is saved in the data folder.
    void runFinished();
    // The run that closing stopped has ended.
    void stoppedForClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    QMenu* createPortMenu();
    void showListName();
    // Nothing to ask when the table holds no unsaved edits; else whether to drop them.
    bool mayReplaceList();
    // The table shows the list of the file at `path`, as opened and unchanged.
    void showList(const std::vector<CollectLine>& lines, const QString& path);
    // The data folder, made for the run's saves and reports; false with the message shown.
    bool makeRunFolder();
    // The list the run names: the file opened when unchanged, else the table written beside
    // the run's reports. False with the message shown.
    bool prepareRunList(CollectRunList& list);
    void beginRun(CollectRunList list);
    void lineChanged(int row);
    void finishRun();
    void setRunning(bool running);
    void showError(const QString& text);

    ArchiveSession& session_;
    CollectRun::BackendFactory backends_;
    LinkLimits limits_;
    std::unique_ptr<CollectRun> run_;
    QDateTime runStarted_;
    QString listPath_;
    bool listEdited_ = false;
    bool closeWhenStopped_ = false;
    QString reportPath_;
    QString htmlPath_;

    CollectTable* table_;
    QLabel* listLabel_;
    QPushButton* openButton_;
    QPushButton* saveButton_;
    QToolButton* addButton_;
    QPushButton* removeButton_;
    QSpinBox* jobsBox_;
    QSpinBox* retriesBox_;
    QSpinBox* retryWaitBox_;
    QPushButton* startButton_;
    QPushButton* continueButton_;
    QPushButton* stopButton_;
    QProgressBar* progress_;
    QLabel* summaryLabel_;
    QPushButton* openReportButton_;
};

} // namespace kelvo
