#pragma once

#include <optional>

#include <QDialog>

#include "card/card_session.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kelvo {

// The manager's answer: the cell it read, and whether the user asked for one record per day.
struct CardCellRead {
    CellImage image;
    bool toDaily = false;
};

// The memory card manager: finds the card each time it is shown, lists its cells by meter
// number and variant, reads the chosen cell (with a cancel), and clears a cell or the whole
// card. It shows a CardSession, which does the card work on its own worker. A window without a
// border that paints its own title bar.
class CardManagerDialog : public QDialog {
    Q_OBJECT
public:
    // `reader` is the card reader to use (a device or a folder of card images); empty for the
    // machine's parallel ports.
    explicit CardManagerDialog(QString reader = {}, QWidget* parent = nullptr);
    ~CardManagerDialog() override;

    // Shows the manager until the user closes it or a cell has been read: the cell, or nothing
    // when it was closed without a read.
    std::optional<CardCellRead> askCell();

    // The card work the window shows; a test may give it devices of its own.
    CardSession& session() { return session_; }

    // Escape: the same as "Закрыть".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What the session is doing for the window: a read can be cancelled, the rest is brief.
    enum class Busy { No, Reading, Working };

    void layOut();
    void startScan();
    void showScan(const ReaderScan& found);
    void selectionChanged();
    // The chip of the item the user marked; 0 without one.
    int selectedChip() const;
    void setBusy(Busy busy);
    void readSelectedCell();
    void showReadProgress(int bytes);
    void finishRead(const CellReadResult& read);
    void clearSelectedCell();
    void clearCard();
    void finishClear(const Status& status);
    // "Закрыть", or the cancel of a running read.
    void closeOrCancel();
    void showDriverMessage(const QString& cause);
    void showFailure(const QString& failure);

    QString reader_;
    CardSession session_;
    QLabel* scanLabel_;
    QLabel* portLabel_;
    QListWidget* cellList_;
    QPushButton* readButton_;
    QPushButton* clearCellButton_;
    QPushButton* clearCardButton_;
    QPushButton* closeButton_;
    QCheckBox* toDailyBox_;
    QProgressBar* readProgress_;
    Busy busy_ = Busy::No;
    int readingChip_ = 0;
    // A failed clear is told once the card has been listed anew.
    QString clearFailure_;
    std::optional<CardCellRead> read_;
    QPoint dragOffset_;
};

} // namespace kelvo
