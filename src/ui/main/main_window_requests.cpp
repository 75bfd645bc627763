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
#include "link/meter_link.h"
#include "link/port_names.h"
#include "link/request_runner.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "protocol/device_search.h"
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
// The kinds that read only the header bring no rows: the line says where the hourly rows are.
const QString kHeaderOnlyRead =
    QStringLiteral("Показания прибора обновлены. Почасовой архив читается целиком: пункт «Все "
                   "почасовые показания», день выбирается в списке «Дата».");

QString currentValuesReadText(int meterNumber) {
    return QStringLiteral("Текущие показания прибора %1 считаны.").arg(meterNumber);
}

} // namespace

bool MainWindow::runRequest(const std::function<bool()>& start) {
    if (session_.requestRunning())
        return false;
    session_.link().setProgress(1, 0);
    if (!start())
        return false;
    setCommandsEnabled(false);
    windows_.transfer->show();
    return true;
}

void MainWindow::setCommandsEnabled(bool enabled) {
    mainMenu_->setEnabled(enabled);
    mainToolBar_->setEnabled(enabled);
    archiveToolBar_->setEnabled(enabled);
    integratorsBand_->setEnabled(enabled);
    treeBand_->setEnabled(enabled);
    databaseBand_->setEnabled(enabled);
}

void MainWindow::showFailure(const Status& status) {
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
    const int kind = session_.archiveKind();
    if (kind < 0) {
        archiveKindCombo_->showPopup();
        return;
    }
    // The memory card has a reading of its own.
    if (kind == kCardData) {
        importCardCell();
        return;
    }
    std::optional<DateInterval> interval;
    // The interval is asked before the port is touched: a cancelled dialog changes nothing.
    if (kind == kDailyInterval) {
        interval = windows_.dateInterval->askInterval();
        if (!interval)
            return;
    }
    runRequest([&] { return session_.startArchiveRead(interval, dumpSink()); });
}

void MainWindow::readFromCard() {
    archiveKindCombo_->setCurrentIndex(kCardData);
    archiveKindChosen(kCardData);
    readArchive();
}

void MainWindow::importCardCell() {
    const std::optional<CardCellRead> read = windows_.cardManager->askCell();
    // Closed without a read: the archive in memory stays, saved or not as it was.
    if (!read)
        return;
    const auto import = [&](bool consent) {
        windows_.sortingNotice->show();
        windows_.sortingNotice->repaint();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const ArchiveSession::TakeOver taken = session_.importCardCell(
            read->image, read->toDaily, QDateTime::currentDateTime(), consent);
        QGuiApplication::restoreOverrideCursor();
        windows_.sortingNotice->hide();
        return taken;
    };
    if (import(false) == ArchiveSession::TakeOver::NeedsConsent &&
        (!confirmDropOfOtherMeter() || import(true) != ArchiveSession::TakeOver::Archive))
        return;
    archiveKindChosen(session_.archiveKind());
    showRecordCount();
}

void MainWindow::showReadNotes(const QStringList& notes) {
    showRecordCount();
    if (notes.isEmpty())
        return;
    // The line keeps the count; one note fits beside it, more are counted and listed in the box.
    const QString line = notes.size() == 1
                             ? notes.first()
                             : QStringLiteral("Примечаний к чтению: %1.").arg(notes.size());
    setStatusText(statusText() + QLatin1Char(' ') + line);
    showMessage(this, notes.join(QLatin1Char('\n')),
                archiveKindTexts().value(session_.archiveKind()), QMessageBox::Information);
}

void MainWindow::readCurrentValues() {
    runRequest([&] { return session_.startCurrentValuesRead(dumpSink()); });
}

void MainWindow::requestFinished(const ArchiveSession::RequestOutcome& outcome) {
    setCommandsEnabled(true);
    windows_.sortingNotice->hide();
    if (outcome.kind == ArchiveSession::RequestOutcome::Kind::Search) {
        finishMeterSearch(outcome);
        return;
    }
    windows_.memoryDump->setDumpBytes(outcome.dumpBytes);
    ArchiveSession::TakeOver taken = outcome.taken;
    if (taken == ArchiveSession::TakeOver::NeedsConsent)
        taken = session_.takePending(confirmDropOfOtherMeter());
    const bool tookOver =
        taken == ArchiveSession::TakeOver::Header || taken == ArchiveSession::TakeOver::Archive;
    if (outcome.kind == ArchiveSession::RequestOutcome::Kind::Archive) {
        // What came of a request that broke off is shown first, then why it broke off.
        if (taken == ArchiveSession::TakeOver::Header)
            setStatusText(kHeaderOnlyRead);
        else if (taken == ArchiveSession::TakeOver::Archive)
            showReadNotes(outcome.notes);
        showFailure(outcome.status);
        return;
    }
    if (!outcome.status.ok()) {
        showFailure(outcome.status);
        return;
    }
    if (!tookOver)
        return;
    setStatusText(currentValuesReadText(session_.header().meterNumber));
    if (session_.header().variant == Variant::R3K) {
        showMessage(this, kR3kNoCurrentValues, QString());
        return;
    }
    showCurrentReadings();
}

void MainWindow::showArchiveArriving() {
    // The records came sorted from the worker; the notice covers the table's rebuild.
    windows_.sortingNotice->show();
    windows_.sortingNotice->repaint();
}

void MainWindow::showCurrentReadings() {
    windows_.currentReadings->showReadings(session_.header());
}

void MainWindow::findMeter() {
    // The status line describes the table: the search only borrows it.
    tableStatus_ = statusText();
    if (runRequest([this] { return session_.startMeterSearch(comPortNames()); }))
        setStatusText(kSearchCaption);
}

void MainWindow::finishMeterSearch(const ArchiveSession::RequestOutcome& outcome) {
    setStatusText(tableStatus_);
    // The user stopped it: the ports not tried yet may hold the meter, so nothing is reported.
    if (outcome.status == StatusCode::Cancelled)
        return;
    // The ports that would not open, in one message in the order they were tried, then what
    // the search found.
    if (const StatusMessage ports = unavailablePortsMessage(outcome.unavailablePorts);
        !ports.isEmpty())
        showMessage(this, ports.text, ports.caption, QMessageBox::NoIcon);
    if (outcome.foundPort > 0) {
        showMessage(this, searchFoundMessage(outcome.foundPort), kSearchCaption,
                    QMessageBox::Warning);
        return;
    }
    showMessage(this, kSearchNotFound, kSearchCaption, QMessageBox::Warning);
}

} // namespace kelvo
