#pragma once

namespace kelvo {

// How a request to the meter, or one step of it, ended.
enum class LinkStatus {
    Ok,
    PortUnavailable, // the port could not be opened
    PortLost,        // the device went away while the port was open
    NoAnswer,        // the port is there, the meter did not answer as it should
    Cancelled,       // the user stopped the request
};

} // namespace kelvo
