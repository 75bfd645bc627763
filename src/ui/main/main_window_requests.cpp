// The main window's requests to the meter: the archive of the selected kind and the current
// readings. Each runs on the request worker; its result is taken over by the session in one
// step when it ends.
#include "main_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenuBar>
#include <QToolBar>

#include "dialog_seam.h"
#include "dialogs/card_manager_dialog.h"
#include "dialogs/current_readings_dialog.h"
#include "dialogs/date_interval_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "link/link_messages.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "protocol/archive_request.h"
#include "service/memory_dump_window.h"
#include "service/sorting_notice.h"
#include "session/archive_session.h"

namespace kelvo {
namespace {

const QString kDropOtherMeter =
    QStringLiteral("В памяти архив другого прибора, он не сохранен в файл.\n"
                   "Удалить его из памяти?");
const QString kDropOtherMeterCaption = QStringLiteral("Данные не сохранены.");
const QString kR3kNoCurrentValues =
    QStringLiteral("Опция поддерживается только для KELVO-3 версии R1K и R2K");

} // namespace

bool MainWindow::startRequest(std::function<LinkStatus(MeterLink&)> work,
                              std::function<void()> done, bool quiet) {
    if (runner_->isRunning())
        return false;
    windows_.transfer->link()->setProgress(1, 0);
    setCommandsEnabled(false);
    const bool started = runner_->start(std::move(work), [this, done = std::move(done)] {
        setCommandsEnabled(true);
        done();
    });
    if (started && !quiet)
        windows_.transfer->show();
    return started;
}

void MainWindow::setCommandsEnabled(bool enabled) {
    mainMenu->setEnabled(enabled);
    mainToolBar->setEnabled(enabled);
    archiveToolBar->setEnabled(enabled);
    integratorsBand->setEnabled(enabled);
    treeBand->setEnabled(enabled);
}

void MainWindow::showLinkFailure(LinkStatus status, const PortOpenResult& port) {
    const LinkMessage message = linkMessage(status, port);
    if (message.isEmpty())
        return;
    // The hardware message is the port's own report; the others are warnings about the line.
    const QMessageBox::Icon icon =
        status == LinkStatus::PortUnavailable ? QMessageBox::NoIcon : QMessageBox::Warning;
    showMessage(this, message.text, message.caption, icon);
}

bool MainWindow::confirmDropOfOtherMeter() {
    return showMessage(this, kDropOtherMeter, kDropOtherMeterCaption, QMessageBox::Warning,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

DumpSink MainWindow::dumpSink() {
    // The dump window shows each header block as it arrives; the request's thread hands the
    // bytes over to this one. The window outlives every request: the main window stops a
    // running request before its windows go.
    MemoryDumpWindow* window = windows_.memoryDump;
    return [window](const DumpBytes& dump) {
        QMetaObject::invokeMethod(
            window, [window, dump] { window->setDumpBytes(dump); }, Qt::QueuedConnection);
    };
}

void MainWindow::readArchive() {
    const int kind = archiveKindCombo->currentIndex();
    if (kind < 0) {
        archiveKindCombo->showPopup();
        showRecordCount();
        return;
    }
    // The memory card has a reading of its own.
    if (kind == kCardData) {
        importCardCell();
        return;
    }
    ArchiveRequest request;
    request.kind = kind;
    request.portName = session_.portName();
    request.today = QDate::currentDate();
    // The interval is asked before the port is touched: a cancelled dialog changes nothing.
    if (kind == kDailyInterval) {
        const std::optional<DateInterval> interval = windows_.dateInterval->askInterval();
        if (!interval)
            return;
        request.from = interval->from;
        request.to = interval->to;
    }
    request.onHeaderBlock = dumpSink();
    auto reading = std::make_shared<ArchiveReading>();
    const MeterHeader current = session_.header();
    startRequest(
        [request, current, reading](MeterLink& link) {
            *reading = runArchiveRequest(link, request, current);
            return reading->result;
        },
        [this, kind, reading] { finishArchiveRequest(kind, *reading); });
}

void MainWindow::readFromCard() {
    archiveKindCombo->setCurrentIndex(kCardData);
    archiveKindChosen(kCardData);
    readArchive();
}

void MainWindow::importCardCell() {
    CardManagerDialog* manager = windows_.cardManager;
    manager->exec();
    // Closed without a read: the archive in memory stays, saved or not as it was.
    if (!manager->cellRead())
        return;
    // The table is built for the kind the selector shows, so it shows the new kind first.
    const int kind = manager->toDaily() ? kAllDaily : kCardData;
    archiveKindCombo->setCurrentIndex(kind);
    archiveKindChosen(kind);
    windows_.sortingNotice->show();
    windows_.sortingNotice->repaint();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    session_.importCardCell(manager->cellImage(), manager->toDaily(), QDateTime::currentDateTime());
    QGuiApplication::restoreOverrideCursor();
    windows_.sortingNotice->hide();
    showRecordCount();
}

void MainWindow::finishArchiveRequest(int kind, ArchiveReading& reading) {
    windows_.memoryDump->setDumpBytes(reading.dumpBytes);
    // The records came sorted from the worker; the notice covers the table's rebuild.
    if (reading.archiveRead) {
        windows_.sortingNotice->show();
        windows_.sortingNotice->repaint();
    }
    ArchiveSession::TakeOver taken = session_.takeReading(reading, kind);
    windows_.sortingNotice->hide();
    if (taken == ArchiveSession::TakeOver::NeedsConsent && confirmDropOfOtherMeter())
        taken = session_.takeReading(reading, kind, true);
    // What came of a request that broke off is shown first, then why it broke off.
    showLinkFailure(reading.result, reading.port);
    if (taken == ArchiveSession::TakeOver::Header || taken == ArchiveSession::TakeOver::Archive)
        showRecordCount();
}

void MainWindow::readCurrentValues() {
    auto blocks = std::make_shared<HeaderBlocks>();
    const QString port = session_.portName();
    const int kind = std::max(archiveKindCombo->currentIndex(), 0);
    startRequest(
        [=, onBlock = dumpSink()](MeterLink& link) {
            *blocks = readHeaderBlocks(link, port, onBlock);
            return blocks->result;
        },
        [=, this] {
            windows_.memoryDump->setDumpBytes(blocks->dumpBytes);
            if (blocks->result != LinkStatus::Ok) {
                showLinkFailure(blocks->result, blocks->port);
                return;
            }
            const QDateTime readTime = QDateTime::currentDateTime();
            ArchiveSession::TakeOver taken = session_.takeHeaderBlocks(*blocks, kind, readTime);
            if (taken == ArchiveSession::TakeOver::NeedsConsent) {
                if (!confirmDropOfOtherMeter())
                    return;
                session_.takeHeaderBlocks(*blocks, kind, readTime, true);
            }
            showRecordCount();
            if (session_.header().variantCode == kVariantR3K) {
                showMessage(this, kR3kNoCurrentValues, QString());
                return;
            }
            showCurrentReadings();
        });
}

void MainWindow::showCurrentReadings() {
    windows_.currentReadings->showReadings(session_.header());
}

} // namespace kelvo
