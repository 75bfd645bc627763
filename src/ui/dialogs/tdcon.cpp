#include "tdcon.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "link/meter_link.h"
#include "dialogs.h"
#include "main/tform1.h"
#include "window_placement.h"

namespace kelvo {

TDCon* DCon = nullptr;

namespace {

QProgressBar* newBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setMaximumHeight(14);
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

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    sended = new QLabel(Bevel1);
    sended->setObjectName(QStringLiteral("sended"));
    received = new QLabel(Bevel1);
    received->setObjectName(QStringLiteral("received"));
    ConPB = newBar(Bevel1);
    ConPB->setObjectName(QStringLiteral("ConPB"));
    Label1 = new QLabel(QStringLiteral("Качество соединения"), Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    pbq = newBar(Bevel1);
    pbq->setObjectName(QStringLiteral("pbq"));

    // A grid rather than fixed places: the counters grow during long transfers and the fonts
    // are not the ones the dialog was first drawn with.
    auto* grid = new QGridLayout(Bevel1);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(sended, 0, 0, 1, 2);
    grid->addWidget(received, 1, 0, 1, 2);
    grid->addWidget(ConPB, 2, 0, 1, 2);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(pbq, 3, 1);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Отмена"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Bevel1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TDCon::BitBtn1Click);
    setFixedSize(QSize(307, 125).expandedTo(sizeHint()));

    showCounters(link_->sentCount(), link_->receivedCount(), link_->linkQuality());
    connect(link_, &MeterLink::countersChanged, this, &TDCon::showCounters);
    connect(link_, &MeterLink::progressChanged, this, &TDCon::showProgress);
    connect(link_, &MeterLink::hardwareMessage, this, &TDCon::showHardwareMessage);
}

void TDCon::BitBtn1Click() {
    link_->requestCancel();
}

void TDCon::reject() {
    BitBtn1Click();
}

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
    ConPB->setValue(std::clamp(position, 0, ConPB->maximum()));
}

void TDCon::showHardwareMessage(const QString& text, const QString& caption) {
    showMessage(this, text, caption);
}

} // namespace kelvo
