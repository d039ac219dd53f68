#pragma once
// The printer the reports go to: the system's default printer until the
// user chooses another in Printer Setup (File menu or the report window),
// for the rest of the run.

#include "core/session.h"
#include <QString>

class QWidget;

namespace kilvara {

// Whether the computer has a printer at all.
bool printerAvailable();
// The printer a run prints on; empty when there is none.
QString currentPrinterName();
// The printer as the report window shows it: its name and, in parentheses,
// where it is connected; "(No printer)" when there is none.
QString currentPrinterDescription(const Session& session);
// The system's printer dialog, titled "Print", without the choices of pages
// or a selection; the printer chosen becomes the one reports print on.
// False when the user cancelled; without a printer the user is told so.
bool printerSetup(const Session& session, QWidget* parent);

} // namespace kilvara
