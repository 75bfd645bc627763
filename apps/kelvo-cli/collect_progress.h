// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "collect/collect_run.h"

namespace kelvo::cli {

// The progress of a collection on stderr: one line per finished line of the list; on a
// terminal also a line per running read with its port and blocks and an overall bar below
// them, redrawn in place.
class CollectProgress {
public:
    explicit CollectProgress(const CollectRun& run);
    // The run says a line moved on or ended.
    void lineChanged(int row);
    // Clears the live lines of a terminal before the final words.
    void finish();

private:
    void redraw();

    const CollectRun& run_;
    bool live_ = false;
    int drawnLines_ = 0;
};

} // namespace kelvo::cli
