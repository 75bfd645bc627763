// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration.h"

#include <QDir>

#include "storage/data_folder.h"
#include "storage/data_folder_base.h"

namespace kelvo {

// Example: " COM1 = /dev/x ,bad,=y" gives one mapping, COM1 to /dev/x. "bad" has no '=', and "=y"
// has its '=' at position 0, so both are skipped. Only the first '=' splits; later ones stay in
// the device.
QList<PortTable::Mapping> portMappings(const QString& text) {
    QList<PortTable::Mapping> mappings;
    for (const QString& mapping : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = mapping.indexOf(QLatin1Char('='));
        if (eq > 0)
            mappings.append({mapping.left(eq).trimmed(), mapping.mid(eq + 1).trimmed()});
    }
    return mappings;
}

Configuration configurationFrom(const QProcessEnvironment& environment,
                                const UserSettings& settings, const QString& startFolder) {
    Configuration configuration;
    configuration.ports.setEnvironmentMappings(
        portMappings(environment.value(QStringLiteral("KELVO_PORTS"))));
    configuration.ports.setChosenDevices(settings.portDevices);
    configuration.ports.setChosenByteTimeouts(settings.portByteTimeouts);
    configuration.dataFolder =
        QDir::cleanPath(QDir(dataFolderBase(startFolder)).absoluteFilePath(kDataFolderName));
    configuration.database.environment = environment.value(QStringLiteral("KELVO_DATABASE"));
    // Recorded apart from the value, so a variable set to an empty text can be told from one that
    // is not set.
    configuration.database.environmentSet = environment.contains(QStringLiteral("KELVO_DATABASE"));
    configuration.database.setting = settings.database;
    configuration.cardReader = environment.value(QStringLiteral("KELVO_CARD"));
    return configuration;
}

Configuration readConfiguration() {
    QString problem;
    const UserSettings settings = readUserSettings(&problem);
    Configuration configuration =
        configurationFrom(QProcessEnvironment::systemEnvironment(), settings, QDir::currentPath());
    // Filled in by readUserSettings when the settings file could not serve.
    configuration.settingsProblem = problem;
    return configuration;
}

} // namespace kelvo
