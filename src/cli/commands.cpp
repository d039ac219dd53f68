#include "command.h"

namespace kilvara::cli {

// Each subcommand's factory, defined in its own file.
// (Add new commands here, one line each.)

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> list;
    return list;
}

} // namespace kilvara::cli
