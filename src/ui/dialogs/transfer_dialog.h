#pragma once

#include <QDialog>

#include "link/request_runner.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvo {

class MeterLink;

// The transfer dialog: what the user watches while bytes move to and from the meter, and the
// "Отмена" of a running request. It shows the program's one link and the state of its request
// runner; the link's signals come from the request's thread and are delivered here queued.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    TransferDialog(MeterLink* link, RequestRunner* runner, QWidget* parent = nullptr);

    MeterLink* link() const { return link_; }

    // Escape belongs to "Отмена": it cancels and never hides the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cancelRequest();
    void showCounters(int sent, int received, int quality);
    void showProgress(int maximum, int position);
    void showConnecting(const QString& hostAndPort);
    void showState(RequestRunner::State state);

    MeterLink* link_;
    RequestRunner* runner_;
    QLabel* sentLabel_;
    QLabel* receivedLabel_;
    QProgressBar* blockProgressBar_;
    QProgressBar* linkQualityBar_;
    QPushButton* cancelButton_;
};

} // namespace kelvo
