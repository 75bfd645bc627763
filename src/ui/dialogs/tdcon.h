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
class TDCon : public QDialog {
    Q_OBJECT
public:
    explicit TDCon(MeterLink* link, QWidget* parent = nullptr);

    MeterLink* link() const { return link_; }

    QFrame* Bevel1;
    QLabel* sended;
    QLabel* received;
    QProgressBar* ConPB;
    QLabel* Label1;
    QProgressBar* pbq;
    QPushButton* BitBtn1;

    void BitBtn1Click();
    // Escape belongs to "Отмена": it cancels and never hides the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showCounters(int sent, int received, int quality);
    void showProgress(int maximum, int position);
    void showHardwareMessage(const QString& text, const QString& caption);

    MeterLink* link_;
};

extern TDCon* DCon;

} // namespace kelvo
