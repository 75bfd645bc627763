#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "card_device.h"

namespace kelvo {

// A card kept as images in a folder: chip2.bin .. chip7.bin, 32768 bytes each, a missing file
// being a chip that is not there (its bytes read as all ones and it takes no writes). The
// images are loaded when the folder is activated; what is written goes into the files in
// place, checked up to the disk.
class CardImageFolder : public CardDevice {
public:
    explicit CardImageFolder(const QString& folder);

    Status activate() override;
    void release() override;
    std::vector<CellHeader> readHeaders() override;
    Status readCell(int chip, CellImage& cell, const CellProgress& progress) override;
    Status clearCell(int chip) override;

    // The image of `chip` as loaded; null for a missing chip or before activation.
    const CellImage* chipImage(int chip) const;
    // Writes each (address, value) into the file of `chip` and then into its loaded image;
    // CardFailed with the cause when the file could not take them.
    Status storeBytes(int chip, const std::vector<std::pair<int, std::uint8_t>>& bytes);

    // The file of a chip's image in a card folder.
    static QString chipFileName(const QString& folder, int chip);

private:
    Status loadChip(int chip);

    QString folder_;
    std::vector<CellImage> chips_; // by chip from kFirstChip; empty: missing
};

} // namespace kelvo
