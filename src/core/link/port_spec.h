// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "port_address.h"

namespace kelvo {

// A port as a request opens it: the user's name for it and everything that name stands for,
// worked out once by the port table.
struct PortSpec {
    QString name;   // as the user named it ("COM1", a device path, a URL)
    QString device; // the device path or the URL the name stands for, as it was given
    // Where the bytes go; a device for a text that is no right URL.
    PortAddress address;
    // The byte time-out the user chose for the port, 0 for the port's own.
    int byteTimeoutMs = 0;
    // The name or the device when it is meant as a URL and is a wrong one, empty otherwise.
    QString badAddress;

    bool onNetwork() const { return address.onNetwork(); }
};

} // namespace kelvo
