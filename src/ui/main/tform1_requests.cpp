// The main window's requests to the meter: the archive of the selected kind and the current
// readings. Each runs on the request worker; its result is taken over here in one step.
#include "tform1.h"

#include <QComboBox>
#include <QDateTime>

#include "link/meter_link.h"
#include "link/request_runner.h"
#include "dialogs/tdcon.h"
#include "protocol/archive_request.h"
#include "protocol/messages.h"
#include "dialogs/tcfvals.h"
#include "dialogs/tsetivlfrm.h"
#include "service/tdampform.h"
#include "service/tsmsg.h"
#include "dialogs.h"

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

// Returns false at once while a request runs; nothing is queued. Otherwise it locks the commands,
// shows DCon unless quiet, and starts work on the runner. The finishing step unlocks the commands
// and hides DCon before done runs.
bool TForm1::startRequest(std::function<void(MeterLink&)> work, std::function<void()> done,
                          bool quiet) {
    if (runner().isRunning())
        return false;
    DCon->link()->setProgress(1, 0);
    if (!quiet)
        DCon->show();
    setRequestRunning(true);
    setCommandsEnabled(false);
    return runner().start(std::move(work), [this, done = std::move(done)] {
        setRequestRunning(false);
        setCommandsEnabled(true);
        DCon->hide();
        done();
    });
}

// Covers the menu bar, both tool bars and both bands, so no second command can be given while a
// request runs.
void TForm1::setCommandsEnabled(bool enabled) {
    MainMenu1->setEnabled(enabled);
    tb1->setEnabled(enabled);
    ToolBar2->setEnabled(enabled);
    cbarIntegrators->setEnabled(enabled);
    cbarTree->setEnabled(enabled);
}

void TForm1::showConnectionFailure() {
    showMessage(nullptr, kConnectionMessage, kConnectionCaption, QMessageBox::Warning);
}

// Reads the archive of the kind chosen in RefCombo. With no kind chosen it opens the list and only
// refreshes the record count.
void TForm1::ToolButton2Click() {
    const int kind = RefCombo->currentIndex();
    if (kind < 0) {
        RefCombo->showPopup();
        showRecordCount();
        return;
    }
    // The memory card has a reading of its own.
    if (kind == kCardData)
        return;
    ArchiveRequest request;
    request.kind = kind;
    request.portName = PortName;
    request.today = QDate::currentDate();
    // The interval is asked before the port is touched: a cancelled dialog changes nothing.
    if (kind == kDailyInterval) {
        setIvlFrm->exec();
        if (!setIvlFrm->requested)
            return;
        request.from = setIvlFrm->dtFrom->date();
        request.to = setIvlFrm->dtTo->date();
    }
    // The worker fills reading and works on a copy of the header taken now. The finishing step
    // reads the result once the worker is done.
    auto reading = std::make_shared<ArchiveReading>();
    const MeterHeader current = meterHeader;
    startRequest([request, current, reading](
                     MeterLink& link) { *reading = runArchiveRequest(link, request, current); },
                 [this, kind, reading] { finishArchiveRequest(kind, *reading); });
}

// There are three outcomes: no header read, a header without the archive, or a whole archive. Only
// the last replaces the records and marks the data unsaved.
void TForm1::finishArchiveRequest(int kind, ArchiveReading& reading) {
    // The exchange's bytes go to dampForm in every outcome, before any early return.
    dampForm->setDumpBytes(reading.dumpBytes);
    if (!reading.headerRead) {
        // A cancel before the archive was reached leaves everything as it was.
        if (reading.result == LinkResult::LinkFailure)
            showConnectionFailure();
        return;
    }
    if (!reading.archiveRead) {
        // The new header is both the replacement and the refreshed record. For the same meter it
        // is taken whole, not merged into the kept header as ToolButton5Click does.
        if (takeFreshHeader(reading.header, reading.header, kind, reading.readTime))
            showRecordCount();
        return;
    }
    // The new archive is in no file yet, so a later read from another meter asks before dropping
    // it.
    dataSaved = false;
    meterHeader = reading.header;
    fillIntegrators();
    cdiPanel->show();
    if (reading.datesReplaced)
        setHourlyDates(reading.hourlyDates);
    // A failure after the archive was reached is reported, but what was read is still taken.
    if (reading.result == LinkResult::LinkFailure)
        showConnectionFailure();
    // The records came sorted from the worker; the notice covers the table's rebuild.
    sMsg->show();
    // repaint paints the notice at once, before replaceArchive holds the interface thread.
    sMsg->repaint();
    replaceArchive(std::move(reading.records));
    sMsg->hide();
    showRecordCount();
}

// Returns false only when the user keeps another meter's unsaved archive, and then nothing
// changes. In every other case the header is taken and the integrators are refilled.
bool TForm1::takeFreshHeader(const MeterHeader& replacement, const MeterHeader& refreshed, int kind,
                             const QDateTime& readTime) {
    switch (classifyHeaderOnlyRead(meterHeader, replacement, !records.empty())) {
    case HeaderOnlyCase::SameMeter:
        // The archive stays the same archive: its kind, read time and stored values are kept.
        meterHeader = refreshed;
        break;
    case HeaderOnlyCase::OtherMeter:
        // Saved data, or an Ok, lets the other meter's archive go; Cancel keeps it.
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
    cdiPanel->show();
    return true;
}

void TForm1::ToolButton5Click() {
    auto blocks = std::make_shared<HeaderBlocks>();
    const QString port = PortName;
    // No kind chosen counts as the first kind: an index of -1 becomes 0.
    const int kind = std::max(RefCombo->currentIndex(), 0);
    startRequest([=](MeterLink& link) { *blocks = readHeaderBlocks(link, port); },
                 [=, this] {
                     dampForm->setDumpBytes(blocks->dumpBytes);
                     // Any result but Ok ends here, and only a link failure gets a message.
                     if (blocks->result != LinkResult::Ok) {
                         if (blocks->result == LinkResult::LinkFailure)
                             showConnectionFailure();
                         return;
                     }
                     // A fresh record holds only what the meter sent.
                     MeterHeader fresh;
                     applyHeaderBlocks(*blocks, fresh);
                     // refreshed is the kept header updated with the same blocks. The case found
                     // by takeFreshHeader decides whether it or fresh is taken.
                     MeterHeader refreshed = meterHeader;
                     applyHeaderBlocks(*blocks, refreshed);
                     if (!takeFreshHeader(fresh, refreshed, kind, QDateTime::currentDateTime()))
                         return;
                     showRecordCount();
                     if (meterHeader.variantCode == kVariantR3K) {
                         showMessage(this, kR3kNoCurrentValues, QString());
                         return;
                     }
                     SpeedButton1Click();
                 });
}

void TForm1::SpeedButton1Click() {
    cfVals->values = meterHeader;
    cfVals->exec();
}

} // namespace kelvo
