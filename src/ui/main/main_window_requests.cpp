// The main window's requests to the meter: the archive of the selected kind and the current
// readings. Each runs on the request worker; its result is taken over here in one step.
#include "main_window.h"

#include <QComboBox>
#include <QDateTime>

#include "dialog_seam.h"
#include "dialogs/current_readings_dialog.h"
#include "dialogs/date_interval_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "protocol/archive_request.h"
#include "protocol/messages.h"
#include "service/memory_dump_window.h"
#include "service/sorting_notice.h"

#include <QDateEdit>
#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

namespace kelvo {
namespace {

const QString kDropOtherMeter =
    QStringLiteral("В памяти архив другого прибора, он не сохранен в файл.\n"
                   "Удалить его из памяти?");
const QString kDropOtherMeterCaption = QStringLiteral("Данные не сохранены.");
const QString kR3kNoCurrentValues =
    QStringLiteral("Опция поддерживается только для KELVO-3 версии R1K и R2K");

} // namespace

bool MainWindow::startRequest(std::function<void(MeterLink&)> work, std::function<void()> done,
                              bool quiet) {
    if (runner().isRunning())
        return false;
    windows_.transfer->link()->setProgress(1, 0);
    if (!quiet)
        windows_.transfer->show();
    setRequestRunning(true);
    setCommandsEnabled(false);
    return runner().start(std::move(work), [this, done = std::move(done)] {
        setRequestRunning(false);
        setCommandsEnabled(true);
        windows_.transfer->hide();
        done();
    });
}

void MainWindow::setCommandsEnabled(bool enabled) {
    mainMenu->setEnabled(enabled);
    mainToolBar->setEnabled(enabled);
    archiveToolBar->setEnabled(enabled);
    integratorsBand->setEnabled(enabled);
    treeBand->setEnabled(enabled);
}

void MainWindow::showConnectionFailure() {
    showMessage(nullptr, kConnectionMessage, kConnectionCaption, QMessageBox::Warning);
}

void MainWindow::readArchive() {
    const int kind = archiveKindCombo->currentIndex();
    if (kind < 0) {
        archiveKindCombo->showPopup();
        showRecordCount();
        return;
    }
    // The memory card has a reading of its own.
    if (kind == kCardData)
        return;
    ArchiveRequest request;
    request.kind = kind;
    request.portName = portName;
    request.today = QDate::currentDate();
    // The interval is asked before the port is touched: a cancelled dialog changes nothing.
    if (kind == kDailyInterval) {
        windows_.dateInterval->exec();
        if (!windows_.dateInterval->requested)
            return;
        request.from = windows_.dateInterval->fromDate->date();
        request.to = windows_.dateInterval->toDate->date();
    }
    auto reading = std::make_shared<ArchiveReading>();
    const MeterHeader current = meterHeader;
    startRequest([request, current, reading](
                     MeterLink& link) { *reading = runArchiveRequest(link, request, current); },
                 [this, kind, reading] { finishArchiveRequest(kind, *reading); });
}

void MainWindow::finishArchiveRequest(int kind, ArchiveReading& reading) {
    windows_.memoryDump->setDumpBytes(reading.dumpBytes);
    if (!reading.headerRead) {
        // A cancel before the archive was reached leaves everything as it was.
        if (reading.result == LinkResult::LinkFailure)
            showConnectionFailure();
        return;
    }
    if (!reading.archiveRead) {
        if (takeFreshHeader(reading.header, reading.header, kind, reading.readTime))
            showRecordCount();
        return;
    }
    dataSaved = false;
    meterHeader = reading.header;
    fillIntegrators();
    integratorsPanel->show();
    if (reading.datesReplaced)
        setHourlyDates(reading.hourlyDates);
    if (reading.result == LinkResult::LinkFailure)
        showConnectionFailure();
    // The records came sorted from the worker; the notice covers the table's rebuild.
    windows_.sortingNotice->show();
    windows_.sortingNotice->repaint();
    replaceArchive(std::move(reading.records));
    windows_.sortingNotice->hide();
    showRecordCount();
}

bool MainWindow::takeFreshHeader(const MeterHeader& replacement, const MeterHeader& refreshed,
                                 int kind, const QDateTime& readTime) {
    switch (classifyHeaderOnlyRead(meterHeader, replacement, !records.empty())) {
    case HeaderOnlyCase::SameMeter:
        // The archive stays the same archive: its kind, read time and stored values are kept.
        meterHeader = refreshed;
        break;
    case HeaderOnlyCase::OtherMeter:
        if (!dataSaved &&
            showMessage(this, kDropOtherMeter, kDropOtherMeterCaption, QMessageBox::Warning,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
        meterHeader = replacement;
        stampRead(meterHeader, kind, readTime);
        setHourlyDates({});
        replaceArchive({});
        dataSaved = true;
        break;
    case HeaderOnlyCase::NoArchive:
        meterHeader = replacement;
        stampRead(meterHeader, kind, readTime);
        break;
    }
    fillIntegrators();
    integratorsPanel->show();
    return true;
}

void MainWindow::readCurrentValues() {
    auto blocks = std::make_shared<HeaderBlocks>();
    const QString port = portName;
    const int kind = std::max(archiveKindCombo->currentIndex(), 0);
    startRequest([=](MeterLink& link) { *blocks = readHeaderBlocks(link, port); },
                 [=, this] {
                     windows_.memoryDump->setDumpBytes(blocks->dumpBytes);
                     if (blocks->result != LinkResult::Ok) {
                         if (blocks->result == LinkResult::LinkFailure)
                             showConnectionFailure();
                         return;
                     }
                     // A fresh record holds only what the meter sent.
                     MeterHeader fresh;
                     applyHeaderBlocks(*blocks, fresh);
                     MeterHeader refreshed = meterHeader;
                     applyHeaderBlocks(*blocks, refreshed);
                     if (!takeFreshHeader(fresh, refreshed, kind, QDateTime::currentDateTime()))
                         return;
                     showRecordCount();
                     if (meterHeader.variantCode == kVariantR3K) {
                         showMessage(this, kR3kNoCurrentValues, QString());
                         return;
                     }
                     showCurrentReadings();
                 });
}

void MainWindow::showCurrentReadings() {
    windows_.currentReadings->values = meterHeader;
    windows_.currentReadings->exec();
}

} // namespace kelvo
