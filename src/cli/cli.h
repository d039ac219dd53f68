#pragma once
// The program's command line: global options, --version, --help and the
// subcommands.

#include "settings/settings.h"

#include <QStringList>

#include <optional>

namespace kilvara::cli {

struct GlobalOptions {
    QString settingsDir;  // --settings-dir
    QString dataDir;      // --data-dir
    QString database;     // --database (a server's connection URI)
    int taxYear = 0;      // --tax-year; 0 when not given
    QStringList rest;     // everything else, in order
    QString error;        // a malformed global option
};

// Takes --settings-dir D, --data-dir D, --database URI and --tax-year Y (also written --opt=D) from
// anywhere in the arguments (the program name excluded).
GlobalOptions parseGlobalOptions(const QStringList& args);

// What the start of a run has to say before anything runs.
struct Start {
    // The run cannot work in its year (a TaxYear setting that is not a year,
    // a year without a table): one line, told as for a bad option. Nothing
    // was made for the year.
    QString refusal;
    // Told, and the run goes on (last year's settings could not be read).
    QStringList warnings;
    // The run's settings store, data folder and server (a store even after
    // a refusal: --help and --version run in no year).
    RunSettings run;
};

// Makes the settings store and finds the data folder the options name, and
// sets the run's taxation year (the option, else the setting, else the
// default); the first run of a year starts from last year's settings.
Start applyGlobalOptions(const GlobalOptions& options);
// False for --version, --help and help, which run in no year.
bool needsTaxYear(const QStringList& rest);

// True when the arguments ask for the command line rather than the windows.
bool wantsCommandLine(const QStringList& rest);

// True when the command draws reports: it needs a QGuiApplication (fonts)
// instead of a QCoreApplication.
bool needsFonts(const QStringList& rest);

// Runs the command line; returns the exit code. Needs a QCoreApplication,
// or a QGuiApplication when needsFonts says so.
int run(RunSettings& run, const QStringList& rest);

QString helpText(int runYear = kDefaultTaxYear);

} // namespace kilvara::cli
