// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "sql_dialect.h"

namespace kelvo {

// Migration 2: the history tables, which keep every read of every key (record_merge_rule.h).
// A database of schema 1 kept only each key's winning read and the values that lost to it;
// those are what its history is rebuilt from: the winner as it stands, and each losing read as
// the read it lost to with its own values in the fields that differed (a read whose values
// equalled the winner's left no trace then, and has none now). record_changes is then made
// anew from that history by the merge rule.
QStringList recordHistorySchema(const SqlDialect& dialect);

} // namespace kelvo
