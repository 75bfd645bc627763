#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvo {

class MeterLink;

// The transfer dialog: what the user watches while bytes move to and from the meter, and the
// "Отмена" of a running request. It shows the program's one link; the link's signals come
// from the request's thread and are delivered here queued.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransferDialog(MeterLink* link, QWidget* parent = nullptr);

    MeterLink* link() const { return link_; }

    QFrame* countersFrame;
    QLabel* sentLabel;
    QLabel* receivedLabel;
    QProgressBar* blockProgressBar;
    QLabel* linkQualityCaption;
    QProgressBar* linkQualityBar;
    QPushButton* cancelButton;

    void cancelRequest();
    // Whether a request runs: the dialog of a running request never hides.
    void setRequestRunning(bool running) { requestRunning_ = running; }
    // Escape belongs to "Отмена": it cancels and never hides the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showCounters(int sent, int receivedLabel, int quality);
    void showProgress(int maximum, int position);
    void showHardwareMessage(const QString& text, const QString& caption);

    MeterLink* link_;
    bool requestRunning_ = false;
};

} // namespace kelvo
