#include "command.h"

namespace kilvara::cli {

// Each subcommand's factory, defined in its own file.
// (Add new commands here, one line each.)
std::unique_ptr<Command> makeCalcCommand();

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(makeCalcCommand());
    return list;
}

} // namespace kilvara::cli
