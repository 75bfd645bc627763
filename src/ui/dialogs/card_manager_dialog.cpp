#include "card_manager_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include "dialog_seam.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "sim/card_drivers.h"
#include "window_placement.h"

namespace kelvo {
namespace {

const QString kCaption = QStringLiteral("Менеджер карт ZK");
const QString kEmptyItem = QStringLiteral("Пусто.");
const QString kClearCellQuestion =
    QStringLiteral("Вы действительно хотите удалить\nданные из ячейки?");
const QString kClearCardQuestion =
    QStringLiteral("Вы действительно хотите удалить\nданные из всех ячеек карты?");
const QString kClearCaption = QStringLiteral("Удаление данных!");
constexpr int kTitleBarHeight = 21;
constexpr int kChipRole = Qt::UserRole;
// The gauge moves in steps of this many bytes: a step per byte would flood the window with
// a million updates for nothing a user can see.
constexpr int kProgressStep = 256;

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

bool confirmed(QWidget* owner, const QString& question) {
    return showMessage(owner, question, kClearCaption, QMessageBox::Warning,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace

CardManagerDialog::CardManagerDialog(RequestRunner& runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      driverFactory(makeCardDriver), runner_(runner) {
    setObjectName(QStringLiteral("cardMan"));
    setWindowTitle(kCaption);

    scanLabel = newLabel(QStringLiteral("Label1"), this);
    portLabel = newLabel(QStringLiteral("pName"), this);
    cellList = new QListWidget(this);
    cellList->setObjectName(QStringLiteral("devList"));
    cellList->setToolTip(QStringLiteral("Номера приборов в карте"));
    readButton = newButton(QStringLiteral("getDataBtn"), QStringLiteral("Получить данные"), this);
    clearCellButton = newButton(QStringLiteral("Button2"), QStringLiteral("Очистить ячейку"), this);
    clearCellButton->setEnabled(false);
    clearCardButton = newButton(QStringLiteral("Button3"), QStringLiteral("Очистить карту"), this);
    closeButton = newButton(QStringLiteral("Button1"), QStringLiteral("Закрыть"), this);
    toDailyBox = new QCheckBox(QStringLiteral("конвертировать в суточные"), this);
    toDailyBox->setObjectName(QStringLiteral("toDayData"));
    readProgress = new QProgressBar(this);
    readProgress->setObjectName(QStringLiteral("pb1"));
    readProgress->setRange(0, kCellSize);
    readProgress->setTextVisible(false);
    readProgress->hide();
    layOut();

    connect(cellList, &QListWidget::currentRowChanged, this, &CardManagerDialog::selectionChanged);
    connect(readButton, &QPushButton::clicked, this, &CardManagerDialog::readSelectedCell);
    connect(clearCellButton, &QPushButton::clicked, this, &CardManagerDialog::clearSelectedCell);
    connect(clearCardButton, &QPushButton::clicked, this, &CardManagerDialog::clearCard);
    connect(closeButton, &QPushButton::clicked, this, &CardManagerDialog::closeOrCancel);
}

CardManagerDialog::~CardManagerDialog() = default;

void CardManagerDialog::layOut() {
    // The original places and sizes are the least: a column grows until its longest text fits
    // in the font at hand, and the window with it.
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(13, metrics.height() + 2);
    int right = 105;
    for (const QPushButton* button : {readButton, clearCellButton, clearCardButton, closeButton})
        right = std::max(right, button->sizeHint().width());
    right = std::max(right, metrics.horizontalAdvance(QStringLiteral("Порт 0xD000")) + 4);
    const int left =
        std::max({169, toDailyBox->sizeHint().width(),
                  metrics.horizontalAdvance(QStringLiteral("Обнаружена карта ZK 6-192")) + 4});
    const int buttonHeight = std::max(21, readButton->sizeHint().height());
    const int boxHeight = std::max(17, toDailyBox->sizeHint().height());
    const int leftX = 16;
    const int rightX = leftX + left + 15;
    const int top = kTitleBarHeight + 10;

    scanLabel->setGeometry(leftX, top, left, lineHeight);
    portLabel->setGeometry(rightX, top, right, lineHeight);
    const int listTop = top + lineHeight + 3;
    cellList->setGeometry(leftX, listTop, left, 107);
    readButton->setGeometry(rightX, listTop, right, buttonHeight);
    clearCellButton->setGeometry(rightX, listTop + 40, right, buttonHeight);
    clearCardButton->setGeometry(rightX, listTop + 40 + buttonHeight + 3, right, buttonHeight);
    const int boxTop = listTop + 107;
    toDailyBox->setGeometry(leftX, boxTop, left, boxHeight);
    const int gaugeTop = boxTop + boxHeight + 1;
    readProgress->setGeometry(leftX, gaugeTop, left, 16);
    const int bottom = std::max(gaugeTop + 16, clearCardButton->geometry().bottom() + 1 + 31);
    closeButton->setGeometry(rightX, bottom - buttonHeight, right, buttonHeight);
    setFixedSize(rightX + right + 14, bottom + 9);
}

bool CardManagerDialog::toDaily() const {
    return toDailyBox->isChecked();
}

void CardManagerDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
    // Once per showing: the window is also activated again after each message box.
    cellRead_ = false;
    cellImage_.assign(kCellSize, 0);
    scan();
}

void CardManagerDialog::scan() {
    const ReaderScan found = scanReaders(cardReadersToTry(), driverFactory);
    if (!found.activated) {
        readerKnown_ = false;
        cellList->clear();
        // The window is up before the message comes over it.
        QMetaObject::invokeMethod(
            this, [this, cause = found.failure] { showDriverMessage(cause); },
            Qt::QueuedConnection);
        return;
    }
    showScan(found);
}

void CardManagerDialog::showScan(const ReaderScan& found) {
    reader_ = found.reader;
    readerKnown_ = true;
    scanLabel->setText(found.scan.summaryText());
    portLabel->setText(found.reader.portText);
    cellList->clear();
    // Each item keeps its chip: an unlisted cell between two listed ones shifts the positions.
    for (const ScannedCell& cell : found.scan.listed()) {
        auto* item = new QListWidgetItem(cell.itemText, cellList);
        item->setData(kChipRole, cell.chip);
    }
    selectionChanged();
}

void CardManagerDialog::selectionChanged() {
    const QListWidgetItem* item = cellList->currentItem();
    clearCellButton->setEnabled(item && item->text() != kEmptyItem && !readRunning_);
}

int CardManagerDialog::selectedChip() const {
    const QListWidgetItem* item = cellList->currentItem();
    return item ? item->data(kChipRole).toInt() : 0;
}

void CardManagerDialog::readSelectedCell() {
    const int chip = selectedChip();
    // Without a choice the list, always open, is where the user has to look.
    if (chip == 0)
        cellList->setFocus();
    if (chip == 0 || !readerKnown_ || runner_.isRunning())
        return;
    auto reader = std::make_shared<ActiveReader>(reader_, driverFactory);
    if (!reader->active()) {
        showDriverMessage(reader->failure());
        return;
    }
    scanLabel->setText(chipAddressText(chip));
    readProgress->setValue(0);
    readProgress->show();
    setReading(true);
    auto image = std::make_shared<CellImage>(kCellSize);
    auto completed = std::make_shared<bool>(false);
    runner_.start<Status>(
        [this, reader, image, completed, chip](MeterLink& link) {
            reader->bus().raiseLines(BusPause::BeforeTransaction);
            *completed = reader->bus().readCell(chip, kCellSize, image->data(), [&](int index) {
                if ((index + 1) % kProgressStep == 0)
                    QMetaObject::invokeMethod(
                        this, [this, index] { readProgress->setValue(index + 1); },
                        Qt::QueuedConnection);
                return !link.cancelRequested();
            });
            // The port is free again as soon as the transfer ends.
            reader->close();
            return Status(*completed ? StatusCode::Ok : StatusCode::Cancelled);
        },
        [this, reader, image, completed](Status) { finishRead(*reader, *completed, *image); });
}

void CardManagerDialog::finishRead(ActiveReader& reader, bool completed, const CellImage& image) {
    setReading(false);
    readProgress->setValue(0);
    readProgress->hide();
    if (!reader.failure().isEmpty()) {
        scanLabel->setText(QStringLiteral("Ошибка чтения."));
        showFailure(reader.failure());
        return;
    }
    if (!completed) {
        // A cancelled read brings nothing.
        scanLabel->setText(QStringLiteral("Чтение прервано."));
        return;
    }
    cellImage_ = image;
    cellRead_ = true;
    accept();
}

void CardManagerDialog::setReading(bool reading) {
    readRunning_ = reading;
    cellList->setEnabled(!reading);
    readButton->setEnabled(!reading);
    clearCardButton->setEnabled(!reading);
    toDailyBox->setEnabled(!reading);
    closeButton->setText(reading ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
    closeButton->setEnabled(true);
    selectionChanged();
}

void CardManagerDialog::clearSelectedCell() {
    const int chip = selectedChip();
    if (chip == 0 || !readerKnown_ || readRunning_ || !confirmed(this, kClearCellQuestion))
        return;
    clearWithReader([chip] { return QList<int>{chip}; });
}

void CardManagerDialog::clearCard() {
    if (!readerKnown_ || readRunning_)
        return;
    clearWithReader([this] {
        QList<int> chips;
        if (!confirmed(this, kClearCardQuestion))
            return chips;
        // Exactly the listed cells, whatever lies between them.
        for (int row = 0; row < cellList->count(); ++row)
            chips << cellList->item(row)->data(kChipRole).toInt();
        return chips;
    });
}

void CardManagerDialog::clearWithReader(const std::function<QList<int>()>& chipsToClear) {
    QString failure;
    {
        ActiveReader reader(reader_, driverFactory);
        if (!reader.active()) {
            showDriverMessage(reader.failure());
            return;
        }
        for (int chip : chipsToClear()) {
            if (!clearCell(reader, chip, failure))
                break;
        }
    }
    scan();
    if (!failure.isEmpty())
        showFailure(failure);
}

void CardManagerDialog::closeOrCancel() {
    if (readRunning_) {
        // Until the read has stopped the button says so and cannot be pressed again.
        runner_.cancel();
        closeButton->setText(QStringLiteral("Отмена..."));
        closeButton->setEnabled(false);
        return;
    }
    done(QDialog::Rejected);
}

void CardManagerDialog::reject() {
    closeOrCancel();
}

void CardManagerDialog::closeEvent(QCloseEvent* event) {
    // The window stays until a running read has come to its end.
    if (readRunning_) {
        runner_.cancel();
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
