// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QDateTime>
#include <QWidget>

#include "collect/collect_engine.h"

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
// saved to a list file, and run by the same collection engine as `kelvo-cli collect`, into the
// session's data folder and database. Reads run on worker threads; the window only shows them.
class CollectWindow : public QWidget {
    Q_OBJECT
public:
    // `backends` reaches the meters (the serial ports when empty).
    explicit CollectWindow(ArchiveSession& session, QWidget* parent = nullptr,
                           CollectEngine::BackendFactory backends = {});
    ~CollectWindow() override;

    bool isRunning() const { return engine_ && engine_->isRunning(); }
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
    // The list file the run names and the bytes it holds: the file opened when unchanged,
    // else the table written beside the run's reports. False with the message shown.
    bool prepareRunList(QString& path, QByteArray& bytes, std::vector<CollectLine>& lines);
    void lineChanged(int row);
    void finishRun();
    void setRunning(bool running);
    void showError(const QString& text);

    ArchiveSession& session_;
    CollectEngine::BackendFactory backends_;
    std::unique_ptr<CollectEngine> engine_;
    QDateTime runStarted_;
    QString listPath_;
    bool listEdited_ = false;
    bool closeWhenStopped_ = false;
    QString runListPath_;
    QString runListSha256_;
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
    QPushButton* stopButton_;
    QProgressBar* progress_;
    QLabel* summaryLabel_;
    QPushButton* openReportButton_;
};

} // namespace kelvo
