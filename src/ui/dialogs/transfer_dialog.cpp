#include "transfer_dialog.h"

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
#include "window_placement.h"

namespace kelvo {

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

TransferDialog::TransferDialog(MeterLink* link, RequestRunner* runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      link_(link), runner_(runner) {
    setObjectName(QStringLiteral("DCon"));
    setWindowTitle(QStringLiteral("Передача данных V 2.22 RVT"));

    auto* countersFrame = new QFrame(this);
    countersFrame->setObjectName(QStringLiteral("Bevel1"));
    countersFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);

    sentLabel_ = new QLabel(countersFrame);
    sentLabel_->setObjectName(QStringLiteral("sended"));
    receivedLabel_ = new QLabel(countersFrame);
    receivedLabel_->setObjectName(QStringLiteral("received"));
    blockProgressBar_ = newBar(countersFrame);
    blockProgressBar_->setObjectName(QStringLiteral("ConPB"));
    auto* linkQualityCaption = new QLabel(QStringLiteral("Качество соединения"), countersFrame);
    linkQualityCaption->setObjectName(QStringLiteral("Label1"));
    linkQualityBar_ = newBar(countersFrame);
    linkQualityBar_->setObjectName(QStringLiteral("pbq"));

    // A grid rather than fixed places: the counters grow during long transfers and the fonts
    // are not the ones the dialog was first drawn with.
    auto* grid = new QGridLayout(countersFrame);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(sentLabel_, 0, 0, 1, 2);
    grid->addWidget(receivedLabel_, 1, 0, 1, 2);
    grid->addWidget(blockProgressBar_, 2, 0, 1, 2);
    grid->addWidget(linkQualityCaption, 3, 0);
    grid->addWidget(linkQualityBar_, 3, 1);

    cancelButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Отмена"), this);
    cancelButton_->setObjectName(QStringLiteral("BitBtn1"));
    cancelButton_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(countersFrame);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, &TransferDialog::cancelRequest);
    setFixedSize(QSize(307, 125).expandedTo(sizeHint()));

    showCounters(link_->sentCount(), link_->receivedCount(), link_->linkQuality());
    connect(link_, &MeterLink::countersChanged, this, &TransferDialog::showCounters);
    connect(link_, &MeterLink::progressChanged, this, &TransferDialog::showProgress);
    connect(link_, &MeterLink::connecting, this, &TransferDialog::showConnecting);
    connect(runner_, &RequestRunner::stateChanged, this, &TransferDialog::showState);
}

void TransferDialog::cancelRequest() {
    runner_->cancel();
}

void TransferDialog::reject() {
    cancelRequest();
}

void TransferDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TransferDialog::closeEvent(QCloseEvent* event) {
    // Hiding the dialog of a running request would take away its only "Отмена".
    if (runner_->isRunning()) {
        cancelRequest();
        event->ignore();
        return;
    }
    event->accept();
}

void TransferDialog::showCounters(int sent, int receivedBytes, int quality) {
    sentLabel_->setText(QStringLiteral("Отправлено: %1 байт.").arg(sent));
    receivedLabel_->setText(QStringLiteral("Принято: %1 байт").arg(receivedBytes));
    // A link that failed every try has a negative quality; the bar only knows 0..100.
    linkQualityBar_->setValue(
        std::clamp(quality, linkQualityBar_->minimum(), linkQualityBar_->maximum()));
}

void TransferDialog::showConnecting(const QString& hostAndPort) {
    // Until the converter answers there are no counters to show; the next counters replace it.
    sentLabel_->setText(QStringLiteral("Подключение к %1...").arg(hostAndPort));
    receivedLabel_->clear();
}

void TransferDialog::showProgress(int maximum, int position) {
    // A bar whose range is 0..0 turns into Qt's busy indicator; a value outside the range
    // would be ignored instead of filling the bar.
    blockProgressBar_->setMaximum(std::max(maximum, 1));
    blockProgressBar_->setValue(std::clamp(position, 0, blockProgressBar_->maximum()));
}

void TransferDialog::showState(RequestRunner::State state) {
    // After "Отмена" the request still has to come to a stop; until then the button says so
    // and cannot be pressed again.
    const bool cancelling = state == RequestRunner::State::Cancelling;
    cancelButton_->setEnabled(!cancelling);
    cancelButton_->setText(cancelling ? QStringLiteral("Отмена...") : QStringLiteral("Отмена"));
    if (state == RequestRunner::State::Done || state == RequestRunner::State::Failed)
        hide();
}

} // namespace kelvo
