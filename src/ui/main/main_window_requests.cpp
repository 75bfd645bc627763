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

bool MainWindow::prepareRequest() {
    if (runner_->isRunning())
        return false;
    windows_.transfer->link()->setProgress(1, 0);
    setCommandsEnabled(false);
    return true;
}

void MainWindow::showTransferDialog() {
    windows_.transfer->show();
}

void MainWindow::setCommandsEnabled(bool enabled) {
    mainMenu->setEnabled(enabled);
    mainToolBar->setEnabled(enabled);
    archiveToolBar->setEnabled(enabled);
    integratorsBand->setEnabled(enabled);
    treeBand->setEnabled(enabled);
}

void MainWindow::showLinkFailure(const Status& status) {
    const StatusMessage message = statusMessage(status);
    if (message.isEmpty())
        return;
    // The hardware message is the port's own report; the others are warnings about the line.
    const QMessageBox::Icon icon =
        status == StatusCode::PortUnavailable ? QMessageBox::NoIcon : QMessageBox::Warning;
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
        windows_.dateInterval->exec();
        if (!windows_.dateInterval->requested)
            return;
        request.from = windows_.dateInterval->fromDate->date();
        request.to = windows_.dateInterval->toDate->date();
    }
    request.onHeaderBlock = dumpSink();
    const MeterHeader current = session_.header();
    startRequest<ArchiveReading>(
        [request, current](MeterLink& link) { return runArchiveRequest(link, request, current); },
        [this, kind](ArchiveReading reading) { finishArchiveRequest(kind, reading); });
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
    showLinkFailure(reading.status);
    if (taken == ArchiveSession::TakeOver::Header || taken == ArchiveSession::TakeOver::Archive)
        showRecordCount();
}

void MainWindow::readCurrentValues() {
    const QString port = session_.portName();
    const int kind = std::max(archiveKindCombo->currentIndex(), 0);
    startRequest<HeaderBlocks>(
        [=, onBlock = dumpSink()](MeterLink& link) {
            return readHeaderBlocks(link, port, onBlock);
        },
        [=, this](HeaderBlocks blocks) {
            windows_.memoryDump->setDumpBytes(blocks.dumpBytes);
            if (!blocks.status.ok()) {
                showLinkFailure(blocks.status);
                return;
            }
            const QDateTime readTime = QDateTime::currentDateTime();
            ArchiveSession::TakeOver taken = session_.takeHeaderBlocks(blocks, kind, readTime);
            if (taken == ArchiveSession::TakeOver::NeedsConsent) {
                if (!confirmDropOfOtherMeter())
                    return;
                session_.takeHeaderBlocks(blocks, kind, readTime, true);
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
    windows_.currentReadings->values = session_.header();
    windows_.currentReadings->exec();
}

} // namespace kelvo
