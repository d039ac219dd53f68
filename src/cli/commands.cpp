/*
 * Builds the run's subcommands from one factory per command, each defined in its own file, and
 * gives every command the run's taxation year so its help can name that year's files.
 */
#include "command.h"

namespace kilvara::cli {

// Each subcommand's factory, defined in its own file.
// (Add new commands here, one line each.)
std::unique_ptr<Command> makeCalcCommand();
std::unique_ptr<Command> makeCompanyCommand();
std::unique_ptr<Command> makeRepairCommand();
std::unique_ptr<Command> makeRollForwardCommand();
std::unique_ptr<Command> makeCopyToPlanningCommand();
std::unique_ptr<Command> makeImportCommand();
std::unique_ptr<Command> makeExportCommand();
std::unique_ptr<Command> makeReportCommand();

std::vector<std::unique_ptr<Command>> allCommands(int runYear)
{
    std::vector<std::unique_ptr<Command>> list;
    // The order of these calls is the order in which --help lists the commands.
    list.push_back(makeCalcCommand());
    list.push_back(makeCompanyCommand());
    list.push_back(makeRepairCommand());
    list.push_back(makeRollForwardCommand());
    list.push_back(makeCopyToPlanningCommand());
    list.push_back(makeImportCommand());
    list.push_back(makeExportCommand());
    list.push_back(makeReportCommand());
    // The year is set after every factory has run, so each command's help reads the run's year
    // rather than kDefaultTaxYear.
    for (const auto& c : list)
        c->setRunYear(runYear);
    return list;
}

} // namespace kilvara::cli
