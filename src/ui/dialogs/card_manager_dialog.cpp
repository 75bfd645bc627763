#include "card_manager_dialog.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include "card/card_import.h"
#include "dialog_seam.h"
#include "messages/status_messages.h"
#include "window_placement.h"

namespace kelvo {
namespace {

const QString kCaption = QStringLiteral("Менеджер карт ZK");
const QString kClearCardQuestion =
    QStringLiteral("Вы действительно хотите удалить\nданные из всех ячеек карты?");
const QString kClearCaption = QStringLiteral("Удаление данных!");
constexpr int kTitleBarHeight = 21;
// The right column widens for a long port line (a folder's path) up to this; beyond it the
// line gives way in its middle.
constexpr int kWidestPortLine = 360;
constexpr int kChipRole = Qt::UserRole;

QPushButton* newButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel* newLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("..."), parent);
    label->setObjectName(name);
    return label;
}

QString clearCellQuestion(const ScannedCell& cell) {
    return QStringLiteral("Удалить из ячейки данные прибора %1 (%2)?")
        .arg(cell.meterNumber)
        .arg(cell.variant);
}

bool confirmed(QWidget* owner, const QString& question) {
    return showMessage(owner, question, kClearCaption, QMessageBox::Warning,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace

CardManagerDialog::CardManagerDialog(QString reader, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      reader_(std::move(reader)) {
    setObjectName(QStringLiteral("cardMan"));
    setWindowTitle(kCaption);

    scanLabel_ = newLabel(QStringLiteral("Label1"), this);
    portLabel_ = newLabel(QStringLiteral("pName"), this);
    cellList_ = new QListWidget(this);
    cellList_->setObjectName(QStringLiteral("devList"));
    cellList_->setToolTip(QStringLiteral("Номера приборов в карте"));
    // The cell is the one the user marked: the view makes its first item current on its own
    // when it takes the focus, and that must never choose a cell.
    cellList_->setSelectionMode(QAbstractItemView::SingleSelection);
    readButton_ = newButton(QStringLiteral("getDataBtn"), QStringLiteral("Получить данные"), this);
    clearCellButton_ =
        newButton(QStringLiteral("Button2"), QStringLiteral("Очистить ячейку"), this);
    clearCellButton_->setEnabled(false);
    clearCardButton_ = newButton(QStringLiteral("Button3"), QStringLiteral("Очистить карту"), this);
    closeButton_ = newButton(QStringLiteral("Button1"), QStringLiteral("Закрыть"), this);
    toDailyBox_ = new QCheckBox(QStringLiteral("конвертировать в суточные"), this);
    toDailyBox_->setObjectName(QStringLiteral("toDayData"));
    readProgress_ = new QProgressBar(this);
    readProgress_->setObjectName(QStringLiteral("pb1"));
    readProgress_->setRange(0, kCellSize);
    readProgress_->setTextVisible(false);
    readProgress_->hide();
    layOut();

    connect(cellList_, &QListWidget::itemSelectionChanged, this,
            &CardManagerDialog::selectionChanged);
    // Nor is an item current without being chosen: the view would mark it, and the user take
    // it for a choice. Looked at once the event is over, since a click makes its item current
    // before it selects it.
    connect(
        cellList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] {
            QItemSelectionModel* selection = cellList_->selectionModel();
            const QModelIndex current = selection->currentIndex();
            if (current.isValid() && !selection->isSelected(current))
                selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        },
        Qt::QueuedConnection);
    connect(readButton_, &QPushButton::clicked, this, &CardManagerDialog::readSelectedCell);
    connect(clearCellButton_, &QPushButton::clicked, this, &CardManagerDialog::clearSelectedCell);
    connect(clearCardButton_, &QPushButton::clicked, this, &CardManagerDialog::clearCard);
    connect(closeButton_, &QPushButton::clicked, this, &CardManagerDialog::closeOrCancel);
    connect(&session_, &CardSession::scanned, this, &CardManagerDialog::showScan);
    connect(&session_, &CardSession::readProgress, this, &CardManagerDialog::showReadProgress);
    connect(&session_, &CardSession::cellRead, this, &CardManagerDialog::finishRead);
    connect(&session_, &CardSession::cleared, this, &CardManagerDialog::finishClear);
}

CardManagerDialog::~CardManagerDialog() = default;

void CardManagerDialog::layOut() {
    // The original places and sizes are the least: a column grows until its longest text fits
    // in the font at hand, and the window with it.
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(13, metrics.height() + 2);
    int right = 105;
    for (const QPushButton* button :
         {readButton_, clearCellButton_, clearCardButton_, closeButton_})
        right = std::max(right, button->sizeHint().width());
    right = std::max(right, metrics.horizontalAdvance(QStringLiteral("Порт 0xD000")) + 4);
    for (const CardReader& reader : cardReadersToTry(reader_))
        right = std::max(right,
                         std::min(metrics.horizontalAdvance(reader.portText) + 4, kWidestPortLine));
    const int left =
        std::max({169, toDailyBox_->sizeHint().width(),
                  metrics.horizontalAdvance(QStringLiteral("Обнаружена карта ZK 6-192")) + 4});
    const int buttonHeight = std::max(21, readButton_->sizeHint().height());
    const int boxHeight = std::max(17, toDailyBox_->sizeHint().height());
    const int leftX = 16;
    const int rightX = leftX + left + 15;
    const int top = kTitleBarHeight + 10;

    scanLabel_->setGeometry(leftX, top, left, lineHeight);
    portLabel_->setGeometry(rightX, top, right, lineHeight);
    const int listTop = top + lineHeight + 3;
    cellList_->setGeometry(leftX, listTop, left, 107);
    readButton_->setGeometry(rightX, listTop, right, buttonHeight);
    clearCellButton_->setGeometry(rightX, listTop + 40, right, buttonHeight);
    clearCardButton_->setGeometry(rightX, listTop + 40 + buttonHeight + 3, right, buttonHeight);
    const int boxTop = listTop + 107;
    toDailyBox_->setGeometry(leftX, boxTop, left, boxHeight);
    const int gaugeTop = boxTop + boxHeight + 1;
    readProgress_->setGeometry(leftX, gaugeTop, left, 16);
    const int bottom = std::max(gaugeTop + 16, clearCardButton_->geometry().bottom() + 1 + 31);
    closeButton_->setGeometry(rightX, bottom - buttonHeight, right, buttonHeight);
    setFixedSize(rightX + right + 14, bottom + 9);
}

std::optional<CardCellRead> CardManagerDialog::askCell() {
    read_.reset();
    exec();
    return std::exchange(read_, std::nullopt);
}

void CardManagerDialog::showEvent(QShowEvent* event) {
    // The readers, and with them the port line's width, may have changed since the last time.
    layOut();
    centreOnScreen(this);
    QDialog::showEvent(event);
    // Once per showing: the window is also activated again after each message box.
    startScan();
}

void CardManagerDialog::startScan() {
    // The old list is gone: its chips may no longer be what the card holds.
    cellList_->clear();
    if (session_.scan(reader_))
        setBusy(Busy::Working);
}

void CardManagerDialog::showScan(const ReaderScan& found) {
    setBusy(Busy::No);
    const QString clearFailure = std::exchange(clearFailure_, QString());
    if (!clearFailure.isEmpty())
        showFailure(clearFailure);
    if (!found.status.ok()) {
        cellList_->clear();
        showDriverMessage(statusMessage(found.status).text);
        return;
    }
    scanLabel_->setText(found.scan.summaryText());
    // A folder's path may be longer than the column: its middle gives way, the tip has it all.
    portLabel_->setText(portLabel_->fontMetrics().elidedText(found.reader.portText, Qt::ElideMiddle,
                                                             portLabel_->width()));
    portLabel_->setToolTip(found.reader.portText);
    cellList_->clear();
    // Each item keeps its chip: an unlisted cell between two listed ones shifts the positions.
    for (const ScannedCell& cell : found.scan.listed()) {
        auto* item = new QListWidgetItem(cell.itemText, cellList_);
        item->setData(kChipRole, cell.chip);
    }
    selectionChanged();
}

void CardManagerDialog::selectionChanged() {
    clearCellButton_->setEnabled(session_.lastScan().scan.holdsData(selectedChip()) &&
                                 busy_ == Busy::No);
}

int CardManagerDialog::selectedChip() const {
    const QList<QListWidgetItem*> selected = cellList_->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(kChipRole).toInt();
}

void CardManagerDialog::readSelectedCell() {
    const int chip = selectedChip();
    if (busy_ != Busy::No)
        return;
    // Without a choice the list, always open, is where the user has to look.
    if (chip == 0) {
        cellList_->setFocus();
        return;
    }
    if (!session_.lastScan().scan.holdsData(chip)) {
        showFailure(noCellDataMessage(chip));
        return;
    }
    if (!session_.readCell(chip))
        return;
    readingChip_ = chip;
    scanLabel_->setText(chipAddressText(chip));
    readProgress_->setValue(0);
    readProgress_->show();
    setBusy(Busy::Reading);
}

void CardManagerDialog::showReadProgress(int bytes) {
    readProgress_->setValue(bytes);
}

void CardManagerDialog::finishRead(const CellReadResult& read) {
    setBusy(Busy::No);
    readProgress_->setValue(0);
    readProgress_->hide();
    switch (read.status.code()) {
    case StatusCode::Ok:
        // The card may have been changed since it was listed.
        if (!cellHoldsData(read.value)) {
            scanLabel_->setText(session_.lastScan().scan.summaryText());
            showFailure(noCellDataMessage(readingChip_));
            return;
        }
        read_ = CardCellRead{read.value, toDailyBox_->isChecked()};
        accept();
        return;
    case StatusCode::Cancelled:
        // A cancelled read brings nothing.
        scanLabel_->setText(QStringLiteral("Чтение прервано."));
        return;
    case StatusCode::CardUnavailable:
        // Nothing was read: the card is as the scan listed it.
        scanLabel_->setText(session_.lastScan().scan.summaryText());
        showDriverMessage(statusMessage(read.status).text);
        return;
    default:
        scanLabel_->setText(QStringLiteral("Ошибка чтения."));
        showFailure(statusMessage(read.status).text);
        return;
    }
}

void CardManagerDialog::setBusy(Busy busy) {
    busy_ = busy;
    const bool idle = busy == Busy::No;
    cellList_->setEnabled(idle);
    readButton_->setEnabled(idle);
    clearCardButton_->setEnabled(idle);
    toDailyBox_->setEnabled(idle);
    closeButton_->setText(busy == Busy::Reading ? QStringLiteral("Отмена")
                                                : QStringLiteral("Закрыть"));
    closeButton_->setEnabled(busy != Busy::Working);
    selectionChanged();
}

void CardManagerDialog::clearSelectedCell() {
    const int chip = selectedChip();
    const ScannedCell* cell = session_.lastScan().scan.cell(chip);
    if (!cell || cell->kind != CardCellKind::Data || busy_ != Busy::No || !session_.readerFound() ||
        !confirmed(this, clearCellQuestion(*cell)))
        return;
    if (session_.clearCell(chip))
        setBusy(Busy::Working);
}

void CardManagerDialog::clearCard() {
    if (busy_ != Busy::No || !session_.readerFound() || !confirmed(this, kClearCardQuestion))
        return;
    // Exactly the listed cells, whatever lies between them: the session's last scan.
    if (session_.clearCard())
        setBusy(Busy::Working);
}

void CardManagerDialog::finishClear(const Status& status) {
    setBusy(Busy::No);
    if (status == StatusCode::CardUnavailable) {
        showDriverMessage(statusMessage(status).text);
        return;
    }
    clearFailure_ = status.ok() ? QString() : statusMessage(status).text;
    startScan();
}

void CardManagerDialog::closeOrCancel() {
    if (busy_ == Busy::Reading) {
        // Until the read has stopped the button says so and cannot be pressed again.
        session_.cancel();
        closeButton_->setText(QStringLiteral("Отмена..."));
        closeButton_->setEnabled(false);
        return;
    }
    // A scan or a clear is over in a moment; the window waits for it.
    if (busy_ == Busy::No)
        done(QDialog::Rejected);
}

void CardManagerDialog::reject() {
    closeOrCancel();
}

void CardManagerDialog::closeEvent(QCloseEvent* event) {
    // The window stays until the card work it started has come to its end.
    if (busy_ != Busy::No) {
        if (busy_ == Busy::Reading)
            session_.cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CardManagerDialog::showDriverMessage(const QString& cause) {
    const QString text =
        cause.isEmpty() ? kDriverUnavailableMessage : kDriverUnavailableMessage + "\n\n" + cause;
    showMessage(this, text, QString());
}

void CardManagerDialog::showFailure(const QString& failure) {
    showMessage(this, failure, kCaption, QMessageBox::Warning);
}

void CardManagerDialog::paintEvent(QPaintEvent*) {
    // The window has no border of its own: a frame and a title bar shaded from black on the
    // left to almost white on the right, ruled with black lines.
    QPainter painter(this);
    const int w = width();
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int x = 1; x <= w - 2; ++x) {
        const int grey = int(255.0 / w * x);
        painter.setPen(QColor(grey, grey, grey));
        painter.drawLine(x, 1, x, kTitleBarHeight - 1);
    }
    painter.setPen(Qt::black);
    for (int y = 1; y < kTitleBarHeight - 1; y += 2)
        painter.drawLine(1, y, w - 2, y);
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(QRect(1, 1, w - 2, kTitleBarHeight - 2), Qt::AlignCenter, windowTitle());
}

void CardManagerDialog::mousePressEvent(QMouseEvent* event) {
    // The painted title bar moves the window, as a real one would.
    if (event->button() == Qt::LeftButton && event->position().y() < kTitleBarHeight)
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    else
        dragOffset_ = QPoint();
    QDialog::mousePressEvent(event);
}

void CardManagerDialog::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && !dragOffset_.isNull())
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

} // namespace kelvo
