#include "port_names.h"

#include <QRegularExpression>

namespace kelvo {

QStringList comPortNames() {
    return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4")};
}

QString portDevice(const QString& portName) {
    const QString name = portName.trimmed();
    const QStringList mappings =
        qEnvironmentVariable("KELVO_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& mapping : mappings) {
        const qsizetype eq = mapping.indexOf(QLatin1Char('='));
        if (eq > 0 && mapping.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return mapping.mid(eq + 1).trimmed();
    }
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(name);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return name;
}

} // namespace kelvo
