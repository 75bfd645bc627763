/*
 * Shows the dump bytes as text in two read-only panes, one per memory block, inside a fixed-size
 * dialog that stays on top of other windows. The constructor places the labels and panes at fixed
 * positions and fills the panes from the value-initialised bytes. setDumpBytes keeps its own copy
 * of new bytes and refills both panes. A close sent by the window system is ignored, while a close
 * the program asks for goes through.
 */
#include "memory_dump_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "dump/dump_text.h"

namespace kelvo {

namespace {

// Makes an unwrapped, read-only pane as wide as the window and 97 pixels high at `top`, in an
// 11-pixel fixed-pitch font so the dump columns line up. The scroll bar that is always on keeps
// the text width the same whether or not the lines overflow.
QPlainTextEdit* newMemo(QWidget* parent, const QString& name, int top) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(0, top, 406, 97);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The TypeWriter style hint lets Qt pick another fixed-pitch font when Courier New is not
    // installed.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    memo->setFont(font);
    return memo;
}

QLabel* newLabel(QWidget* parent, const QString& name, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(0, top);
    return label;
}

} // namespace

MemoryDumpWindow::MemoryDumpWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("dampForm"));
    setWindowTitle(QStringLiteral("Дамп памяти архива"));
    setFixedSize(406, 233);
    // Each label sits 16 pixels above its pane: the first label is at 0 and its pane at 16, the
    // second label at 120 and its pane at 136. The lower pane's 97 pixels end at 233, the window's
    // fixed height.
    newLabel(this, QStringLiteral("Label1"), QStringLiteral("Flash #0"), 0);
    hourlyDump_ = newMemo(this, QStringLiteral("dm1"), 16);
    newLabel(this, QStringLiteral("Label2"), QStringLiteral("Flash #1"), 120);
    dailyDump_ = newMemo(this, QStringLiteral("dm"), 136);
    // Both panes are filled before any setDumpBytes call, so they never show up blank.
    showDump();
}

void MemoryDumpWindow::closeEvent(QCloseEvent* event) {
    // Once shown it stays for the whole run, even where the window manager offers a close
    // button anyway.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close the program sends itself, as from close(), is not spontaneous and is handled as
    // usual.
    QWidget::closeEvent(event);
}

void MemoryDumpWindow::setDumpBytes(const DumpBytes& bytes) {
    dumpBytes_ = bytes;
    showDump();
}

void MemoryDumpWindow::showDump() {
    // The lower pane gets the block at offset 0 and the upper pane the block at offset kBlockSize.
    // Each call gets only the start of its block, and its lines are joined with line feeds.
    dailyDump_->setPlainText(dumpBlockLines(dumpBytes_.data()).join(QLatin1Char('\n')));
    hourlyDump_->setPlainText(
        dumpBlockLines(dumpBytes_.data() + kBlockSize).join(QLatin1Char('\n')));
}

} // namespace kelvo
