/*
 * A fixed-size progress dialog for a meter transfer, showing sent and received byte counts, a
 * transfer progress bar, a link-quality bar and one cancel button. The constructor builds the
 * widgets and fills the counters once from the link's current values. After that it follows the
 * link's countersChanged, progressChanged and hardwareMessage signals. The cancel button, Escape
 * and the close box all ask the link to cancel. While the main window reports a running request,
 * the close is refused, so the dialog stays up until the request ends.
 */
#include "tdcon.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "link/meter_link.h"
#include "shell/dialogs.h"
#include "shell/tform1.h"
#include "shell/window_placement.h"

namespace kelvo {

// Null until assigned elsewhere; the main window tests it before hiding the dialog when it is
// activated.
TDCon* DCon = nullptr;

namespace {

// Bars start empty on a 0..100 range with no text; showProgress later resets ConPB's maximum,
// while pbq keeps 0..100.
QProgressBar* newBar(QWidget* parent, const QRect& geometry) {
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

TDCon::TDCon(MeterLink* link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      link_(link) {
    setObjectName(QStringLiteral("DCon"));
    setWindowTitle(QStringLiteral("Передача данных V 2.22 RVT"));
    setFixedSize(307, 125);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 291, 76);

    sended = new QLabel(this);
    sended->setObjectName(QStringLiteral("sended"));
    sended->setGeometry(16, 14, 140, 18);
    received = new QLabel(this);
    received->setObjectName(QStringLiteral("received"));
    received->setGeometry(160, 14, 131, 18);

    ConPB = newBar(this, QRect(16, 36, 275, 14));
    ConPB->setObjectName(QStringLiteral("ConPB"));

    Label1 = new QLabel(QStringLiteral("Качество соединения"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 56, 130, 18);
    pbq = newBar(this, QRect(150, 58, 141, 14));
    pbq->setObjectName(QStringLiteral("pbq"));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Отмена"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(112, 92, 83, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TDCon::BitBtn1Click);

    // Fills the counters at once, so a dialog opened mid-transfer does not stay blank until the
    // next countersChanged.
    showCounters(link_->sentCount(), link_->receivedCount(), link_->linkQuality());
    connect(link_, &MeterLink::countersChanged, this, &TDCon::showCounters);
    connect(link_, &MeterLink::progressChanged, this, &TDCon::showProgress);
    connect(link_, &MeterLink::hardwareMessage, this, &TDCon::showHardwareMessage);
}

void TDCon::BitBtn1Click() {
    link_->requestCancel();
}

// Escape does not close the dialog; it only asks the link to cancel, and the dialog stays until
// something else hides it.
void TDCon::reject() {
    BitBtn1Click();
}

// Recentred on every show, not only the first.
void TDCon::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TDCon::closeEvent(QCloseEvent* event) {
    // Hiding the dialog of a running request would take away its only "Отмена".
    if (Form1 && Form1->requestRunning()) {
        BitBtn1Click();
        event->ignore();
        return;
    }
    // With no main window, or with no request running, the close goes ahead.
    event->accept();
}

void TDCon::showCounters(int sent, int receivedBytes, int quality) {
    sended->setText(QStringLiteral("Отправлено: %1 байт.").arg(sent));
    received->setText(QStringLiteral("Принято: %1 байт").arg(receivedBytes));
    // A link that failed every try has a negative quality; the bar only knows 0..100.
    pbq->setValue(std::clamp(quality, pbq->minimum(), pbq->maximum()));
}

void TDCon::showProgress(int maximum, int position) {
    // A bar whose range is 0..0 turns into Qt's busy indicator; a value outside the range
    // would be ignored instead of filling the bar.
    ConPB->setMaximum(std::max(maximum, 1));
    // For example, showProgress(0, 5) gives a range of 0..1 and a value of 1, a full bar;
    // showProgress(200, 50) fills a quarter.
    ConPB->setValue(std::clamp(position, 0, ConPB->maximum()));
}

void TDCon::showHardwareMessage(const QString& text, const QString& caption) {
    showMessage(this, text, caption);
}

} // namespace kelvo
