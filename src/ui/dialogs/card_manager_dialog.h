#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "card/card_access.h"
#include "card/card_import.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kelvo {

class RequestRunner;

// The memory card manager: finds the card each time it is shown, lists its cells by meter
// number and variant, reads the chosen cell on the request worker (with a cancel), and clears
// a cell or the whole card. A window without a border that paints its own title bar.
class CardManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardManagerDialog(RequestRunner& runner, QWidget* parent = nullptr);
    ~CardManagerDialog() override;

    // Whether a cell was read during this showing, the cell, and whether the user asked for
    // one record per day.
    bool cellRead() const { return cellRead_; }
    const CellImage& cellImage() const { return cellImage_; }
    bool toDaily() const;
    bool readRunning() const { return readRunning_; }

    // Makes the driver of a reader; a test may put a driver of its own in.
    CardDriverFactory driverFactory;

    QLabel* scanLabel;
    QLabel* portLabel;
    QListWidget* cellList;
    QPushButton* readButton;
    QPushButton* clearCellButton;
    QPushButton* clearCardButton;
    QPushButton* closeButton;
    QCheckBox* toDailyBox;
    QProgressBar* readProgress;

    void scan();
    void readSelectedCell();
    void clearSelectedCell();
    void clearCard();
    // Clears the chips that `chipsToClear` gives once the reader is active (none: nothing is
    // cleared), stopping at the first failure, and lists the card anew.
    void clearWithReader(const std::function<QList<int>()>& chipsToClear);
    // "Закрыть", or the cancel of a running read.
    void closeOrCancel();
    // Escape: the same as "Закрыть".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layOut();
    void showScan(const ReaderScan& found);
    void selectionChanged();
    // The chip of the selected item; 0 without a selection.
    int selectedChip() const;
    void setReading(bool reading);
    void finishRead(ActiveReader& reader, bool completed, const CellImage& image);
    void showDriverMessage(const QString& cause);
    void showFailure(const QString& failure);

    RequestRunner& runner_;
    CardReader reader_;
    bool readerKnown_ = false;
    CellImage cellImage_;
    bool cellRead_ = false;
    bool readRunning_ = false;
    QPoint dragOffset_;
};

} // namespace kelvo
