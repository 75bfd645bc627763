// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "common/status.h"
#include "protocol/raw_blocks.h"

namespace kelvo {

// A file of raw blocks: "KELVOBLK", the format version (16 bits, little-endian), the read's
// kind (1 byte), its high address (2 bytes, high byte first), then per block its selector
// (1 byte), its address (2 bytes, high byte first) and its 64 bytes.
constexpr qsizetype kBlocksFileLeadSize = 13;
constexpr qsizetype kBlocksFileEntrySize = 3 + kBlockSize;

QByteArray encodeBlocksFile(const RawBlockSet& set);
// Why the bytes are no blocks file (BlocksTooShort, BlocksUnsigned, ...); Ok when they are one.
Status decodeBlocksFile(QByteArrayView bytes, RawBlockSet& set);

// "NAME.blocks" beside the data file "NAME.kvd".
QString blocksPathFor(const QString& dataFile);
// "NAME.blocks.BAK" in the data folder: never the data file's own "NAME.BAK".
QString blocksBackupPathFor(const QString& dataFile, const QString& dataFolder);

// Reads a blocks file: a failure is FileNotOpened or why the content is no blocks file.
Result<RawBlockSet> loadBlocksFile(const QString& fileName);

} // namespace kelvo
