#pragma once

#include <QList>
#include <QString>

namespace kelvo {

// A card reader the program may use: a parallel port device, or a folder of card images that
// stands for a reader with its card.
struct CardReader {
    QString path;
    bool isFolder = false;
    QString portText; // "Порт 0x378", or "Папка PATH" for a folder
};

// The reader at `path`: a folder holds card images, anything else is a parallel port device.
CardReader cardReaderAt(const QString& path);

// The readers to try, in order: the `named` one alone (a command's option, else the one the
// environment names); otherwise every parallel port that exists, in the kernel's order.
QList<CardReader> cardReadersToTry(const QString& named = QString());

// "Порт 0x378" from the kernel's base-addr text of a port ("888\t1912"); empty when the text
// holds no address.
QString portTextFromBaseAddress(const QString& baseAddressText);

} // namespace kelvo
