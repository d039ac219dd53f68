#pragma once
// One class per subcommand of the command line. A command reads its own
// options, does its work through the same layers as the windows, and answers
// any question of those layers from its flags through a scripted answerer.

#include "options.h"
#include "core/taxyear.h"

#include "workspace/workspace.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace kilvara::cli {

struct Context {
    QTextStream& out;
    QTextStream& err;
    Workspace& ws; // the run's database, rates and settings
};

class Command {
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    // One line for the command list of --help.
    virtual QString summary() const = 0;
    // The options the command reads, in the order its help lists them.
    virtual std::vector<Option> options() const = 0;
    // The ways of calling it; one, with every option, unless it says otherwise.
    virtual std::vector<Form> forms() const { return {Form{}}; }
    // What the command does, shown between the usage lines and the options.
    virtual QString description() const = 0;
    // Shown after the options.
    virtual QString notes() const { return {}; }
    // The full usage text ("Usage: kilvara-auto NAME ..."), written from the above.
    QString usage() const { return usageText(name(), options(), forms(), description(), notes()); }
    // Runs with the arguments after the command name; returns the exit code.
    virtual int execute(const QStringList& args, Context& ctx) = 0;

    // The taxation year of the run the command is part of (its help names
    // the year's files).
    int runYear() const { return m_runYear; }
    void setRunYear(int year) { m_runYear = year; }

private:
    int m_runYear = kDefaultTaxYear;
};

// The options that come before a command (or stand alone, for the windows).
std::vector<Option> globalFolderOptions();

// Every subcommand of a run of `runYear`, in the order --help lists them.
std::vector<std::unique_ptr<Command>> allCommands(int runYear = kDefaultTaxYear);

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work was refused or failed
inline constexpr int kExitUsage = 2;   // bad options

} // namespace kilvara::cli
