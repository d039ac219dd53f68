#pragma once
// The base of the commands that work on this year's database: it runs the
// start-up steps once, in the order the program starts in, and then the
// command's own part. The steps are those of the windowed program's start:
// the command's answers installed for the run (they answer the questions of
// the layers below), the year tables (read and checked at every start, before
// the database is touched: a table that fails ends the command), the per-km
// rates, the database (made, or brought forward, as at a first start) and the
// company the command works on. Each command says which of the others it
// needs.

#include "command.h"
#include "storecommandsupport.h"

#include <functional>

namespace kilvara::cli {

class WorkCommand : public Command {
protected:
    struct StartUp {
        bool rates = false;
        bool database = true;
        // The company --company names becomes the current one.
        const QString* company = nullptr;
        // Told (a warning) before the company is chosen, when the database
        // holds none.
        const char* noCompany = nullptr;
        // A question the command has no answer for, or the program's end,
        // stops the command with its own name ("report: ..."); otherwise
        // the command line's handler tells it.
        bool tellsStops = false;

        // Every step, for the company `company` names (which must outlive
        // the run), the stops told by the command.
        static StartUp onCompany(const QString& company)
        {
            StartUp s;
            s.rates = s.tellsStops = true;
            s.company = &company;
            return s;
        }
    };

    // Runs the steps with `answers` answering for the run, then `part`
    // (what the command itself does). A step that fails has told why and
    // ends the command with kExitFailure.
    int startAndRun(Context& ctx, FlagAnswers& answers, const StartUp& steps, const std::function<int()>& part) const;
};

} // namespace kilvara::cli
