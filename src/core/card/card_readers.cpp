/*
 * Turns paths into readers a user can recognize and lists the readers to try. A directory becomes
 * a folder reader; anything else is a port, labelled from the kernel's base address when its name
 * is parportN, else from its path. With no reader named, /dev is listed for parportN entries,
 * which are tried in order of N.
 */
#include "card_readers.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelvo {
namespace {

const QRegularExpression kPortDeviceName(QStringLiteral("^parport(\\d+)$"));

QString devicePortText(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile baseAddress(QStringLiteral("/proc/sys/dev/parport/%1/base-addr").arg(name));
    QString text;
    // The base address is looked up only for names of the form parportN.
    if (kPortDeviceName.match(name).hasMatch() && baseAddress.open(QIODevice::ReadOnly))
        text = portTextFromBaseAddress(QString::fromLatin1(baseAddress.readAll()));
    // Any failure to find the address falls back to the path, for example "Порт /dev/lp0".
    return text.isEmpty() ? QStringLiteral("Порт %1").arg(path) : text;
}

} // namespace

QString portTextFromBaseAddress(const QString& baseAddressText) {
    // Only the first whitespace-separated number counts: "888\t1912" gives 888, which is 0x378,
    // shown as "Порт 0x378"; a base under 0x100 is padded to three digits.
    const QString first = baseAddressText.simplified().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const uint base = first.toUInt(&ok);
    if (!ok)
        return {};
    return QStringLiteral("Порт 0x") +
           QString::number(base, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

CardReader cardReaderAt(const QString& path) {
    CardReader reader;
    reader.path = path;
    reader.isFolder = QFileInfo(path).isDir();
    // A folder of card images is named as what it is: the user has to know which folder is read.
    reader.portText = reader.isFolder
                          ? QStringLiteral("Папка %1").arg(QFileInfo(path).absoluteFilePath())
                          : devicePortText(path);
    return reader;
}

QList<CardReader> cardReadersToTry(const QString& named) {
    if (!named.isEmpty())
        return {cardReaderAt(named)};
    QList<std::pair<int, QString>> ports;
    const QStringList names =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("parport*")}, QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = kPortDeviceName.match(name);
        if (match.hasMatch())
            ports.append({match.captured(1).toInt(), QStringLiteral("/dev/") + name});
    }
    // Pairs sort by port number first, so parport10 follows parport2 instead of coming between
    // parport1 and parport2 as by name.
    std::sort(ports.begin(), ports.end());
    QList<CardReader> readers;
    for (const auto& port : ports)
        readers.append(cardReaderAt(port.second));
    return readers;
}

} // namespace kelvo
