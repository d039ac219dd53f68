#pragma once
// One class per subcommand of the command line. A command reads its own
// options, does its work through the same layers as the windows, and answers
// any question of those layers from its flags through a scripted answerer.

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
    // The full usage text ("kilvara-auto NAME ...").
    virtual QString usage() const = 0;
    // Runs with the arguments after the command name; returns the exit code.
    virtual int execute(const QStringList& args, Context& ctx) = 0;
};

// Every subcommand, in the order --help lists them.
std::vector<std::unique_ptr<Command>> allCommands();

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work was refused or failed
inline constexpr int kExitUsage = 2;   // bad options

} // namespace kilvara::cli
