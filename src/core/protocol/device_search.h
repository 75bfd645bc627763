#pragma once

#include <cstdint>

#include <QList>
#include <QStringList>

#include "common/status.h"
#include "link/port_spec.h"

namespace kelvo {

class MeterLink;

constexpr std::uint8_t kIdentifyByte = 'X';
constexpr int kSearchSettleMs = 300;

inline const QString kSearchCaption = QStringLiteral("Поиск прибора.");
inline const QString kSearchNotFound = QStringLiteral("В доступных портах  KELVO-3 не обнаружен");
// "KELVO-3 подключен к порту COMn..." for the port number n (1..4).
QString searchFoundMessage(int portNumber);

// What a search found: the number (1..4) of the first port whose device answered as a meter
// (status Ok), 0 when none did (NoAnswer) or the user stopped it (Cancelled). The ports that
// would not open, in the order they were tried.
struct SearchResult {
    Status status = StatusCode::NoAnswer;
    int portNumber = 0;
    QList<Status> unavailablePorts;
};

// Tries the ports in turn with the identification exchange: the meter echoes 'X' as a command
// byte and then sends one more 'X'. A port that does not open is passed over.
SearchResult searchMeter(MeterLink& link, const QList<PortSpec>& ports);

} // namespace kelvo
