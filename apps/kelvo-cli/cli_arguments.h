#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kelvo::cli {

// Exit codes every command keeps.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

struct OptionSpec {
    QString name; // without the leading "--"
    bool takesValue = true;
};

struct Arguments {
    QString action;                 // "card read": the word that chose the command's form
    QMap<QString, QString> options; // a flag maps to an empty text
    QStringList positional;

    bool has(const QString& name) const { return options.contains(name); }
    QString value(const QString& name) const { return options.value(name); }
};

// Reads the arguments after the command word ("--name value", "--name=value", flags and
// positional words); false with a message for the first option the command does not take or
// gives a wrong value form.
bool parseArguments(const QStringList& words, const QList<OptionSpec>& allowed, Arguments& out,
                    QString& error);

// A date option "dd.mm.yyyy": true when it is absent (`date` untouched) or a real date; false
// with the usage message otherwise.
bool dateOption(const Arguments& args, const QString& name, QDate& date, QString& error);

// The usage error of a command that takes one file and got none or more: see usageError.
int fileArgumentError(const Arguments& args);

// Prints "kelvo-cli: message" and the usage on stderr; returns kExitUsage.
int usageError(const QString& message);

} // namespace kelvo::cli
