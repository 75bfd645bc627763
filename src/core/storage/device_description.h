#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "common/status.h"

namespace kelvo {

// Address and owner of one meter: the same 1400 bytes in memory and in its ".info" file.
// Each text sits zero-terminated in its slot, in code page 1251.
constexpr qsizetype kDescriptionSize = 1400;
constexpr qsizetype kAddressSlotSize = 200;
constexpr qsizetype kOwnerSlotSize = 1200;

struct DeviceDescription {
    std::array<std::uint8_t, kDescriptionSize> image{};
};

QString descriptionAddress(const DeviceDescription& description);
QString descriptionOwner(const DeviceDescription& description);

// How a text had to change to fit its slot.
struct TextFit {
    bool cut = false;      // longer than the slot allows (199 and 1199 bytes)
    bool replaced = false; // characters without a 1251 form became '?'
};
struct DescriptionFit {
    TextFit address;
    TextFit owner;
};

// Puts both texts into their slots as single lines (tabs and line breaks become blanks), cut
// to fit; the bytes after each terminator are zero.
DescriptionFit setDescriptionTexts(DeviceDescription& description, const QString& address,
                                   const QString& owner);
// A warning for the user when a text did not fit as typed; empty when both did.
QString descriptionFitWarning(const DescriptionFit& fit);

// "1234.info" for the meter node "1234".
QString descriptionFileName(const QString& meterText);

// Reads the file into `description`. All 1400 bytes are cleared first, so a short file leaves
// no other meter's text behind. False, with `description` untouched, when the file does not
// exist or cannot be read; `refusal` (when given) then says "Не обычный файл: PATH" for a
// folder, a pipe or a device under the name, which is never read.
bool readDescription(const QString& path, DeviceDescription& description,
                     QString* refusal = nullptr);
// Writes all 1400 bytes, on the disk when this returns Ok; a symbolic link under the name is
// replaced, never written through. StorageFailed with a message when that fails.
Status writeDescription(const QString& path, const DeviceDescription& description);

// Changes the texts given (a null text keeps the file's own) in the description file at `path`
// and writes it (never over anything but a regular file), holding the lock "<path>.lock" from the
// read to the write so that two programs editing one meter at once both keep their change.
// `description` receives what the file holds afterwards (on failure: what it held), `fit` how the
// texts had to change.
Status updateDescription(const QString& path, const QString* address, const QString* owner,
                         DeviceDescription& description, DescriptionFit& fit);

} // namespace kelvo
