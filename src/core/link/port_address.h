// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace kelvo {

// Where a port's bytes go: a device node, or a serial-to-Ethernet converter on the network.
struct PortAddress {
    enum class Kind {
        Device,  // a serial device path
        RawTcp,  // socket://HOST:PORT, the converter's "TCP server" mode
        Rfc2217, // rfc2217://HOST:PORT, the line set through the Telnet COM-PORT-OPTION
    };
    Kind kind = Kind::Device;
    QString device; // a device's path
    QString host;   // a name, an IPv4 address, or an IPv6 address without its brackets
    quint16 port = 0;

    bool onNetwork() const { return kind != Kind::Device; }
    // "HOST:PORT", an IPv6 host in brackets again, as the user writes it.
    QString hostAndPort() const;
};

// Whether the text is meant as a URL ("scheme://..."), right or wrong; a device path never is.
bool looksLikePortUrl(const QString& text);

// What a device path or a port URL names; nothing for a URL that is wrong in any way (another
// scheme, no host, a port outside 1-65535, anything after the port).
std::optional<PortAddress> parsePortAddress(const QString& text);

// The address a simulated converter listens on: a port URL whose PORT may also be 0, for a
// free port the system picks.
std::optional<PortAddress> parseListenAddress(const QString& text);

// "Неверный адрес порта: TEXT".
QString badPortAddressMessage(const QString& text);

} // namespace kelvo
