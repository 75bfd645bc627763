// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace kelvo {

// Which read a key keeps, for both engines and every way records come in (a single save, a
// bulk import, the upgrade of an older database), written once as portable SQL.
//
// Every read of a key is kept in the history table. The reads of a key stand in the order of
// their read time, on equal read times in the order they were imported (the read id), and
// within one read in the order of its records. The record table holds the last one's values,
// and record_changes holds each differing field of every two reads that follow each other in
// that order. So what is kept never depends on the order the reads arrived in: a read that
// comes late takes its place between the others.
//
// The statements rebuild both for the keys in the touched table (touchedKeysTable), and empty
// it. A key whose only read is the one being written needs none of this: its record is that
// read, with no change, and the writer may put it into the record table itself.
QString touchedKeysTable(bool hourly);
QStringList mergeTouchedKeys(bool hourly);

} // namespace kelvo
