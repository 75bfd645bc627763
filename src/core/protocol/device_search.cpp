/*
 * Searches the given ports, in list order, for a meter. Each port is opened with the meter's line
 * settings and left to settle. The identify byte is sent, one byte is read, and the port is closed
 * again. The first port that answers with that byte ends the search.
 */
#include "device_search.h"

#include "link/meter_link.h"
#include "meter_line.h"
#include "protocol/confirmed_send.h"

namespace kelvo {

QString searchFoundMessage(int portNumber) {
    return QStringLiteral("KELVO-3 подключен к порту COM%1.\nНомер порта установлен автоматически.")
        .arg(portNumber);
}

SearchResult searchMeter(MeterLink& link, const QList<PortSpec>& ports) {
    SearchResult result;
    // The transfer dialog shows this search's bytes, not the last request's.
    link.resetCounters();
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (link.cancelRequested())
            break;
        const Status port = link.openPort(ports[i], kMeterLine);
        if (!port.ok()) {
            result.unavailablePorts << port;
            continue;
        }
        bool found = false;
        // When the wait does not complete, nothing is sent and the port counts as not found.
        if (link.waitMs(kSearchSettleMs)) {
            sendConfirmed(link, kIdentifyByte);
            const Result<std::uint8_t> answer = link.readByte();
            found = answer.ok() && answer.value == kIdentifyByte;
        }
        link.closePort();
        if (found) {
            result.status = {};
            // The port number is the list position plus one, so the list's order decides the
            // number reported.
            result.portNumber = int(i) + 1;
            return result;
        }
    }
    // Cancelled only when it was requested; otherwise the status stays NoAnswer.
    if (link.cancelRequested())
        result.status = StatusCode::Cancelled;
    return result;
}

} // namespace kelvo
