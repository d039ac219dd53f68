/*
 * Resolves which printer the reports go to and lets the user change it. The choice from Printer
 * Setup is kept in one function-local name for the rest of the program's run. Each query checks
 * that name against the printers listed now, falling back to the system default and then to the
 * first listed printer. printerSetup runs the system print dialog with the page, selection and
 * file choices switched off, and keeps the printer chosen only when the user accepts.
 */
#include "printersetup.h"

#include "core/session.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kilvara {

namespace {

// The printer chosen in Printer Setup; empty: the system's default.
QString& chosenPrinter()
{
    // A single static shared by every call. It starts empty and stays so until a Printer Setup is
    // accepted, so until then the default applies.
    static QString name;
    return name;
}

} // namespace

bool printerAvailable()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString currentPrinterName()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // A chosen printer that is no longer listed is ignored rather than returned.
    if (names.contains(chosenPrinter()))
        return chosenPrinter();
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // With no system default but some printers listed, the first listed one is used; the result is
    // empty only when no default is named and the list is empty.
    return fallback.isEmpty() && !names.isEmpty() ? names.front() : fallback;
}

QString currentPrinterDescription(const Session& session)
{
    const QString name = currentPrinterName();
    if (name.isEmpty())
        return QString::fromUtf8(session.tr("(No printer)", "(Aucune imprimante)"));
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    QString port = info.location();
    // Without a location the make and model stand in; when both are empty the text ends in " ()".
    if (port.isEmpty())
        port = info.makeAndModel();
    return name + QStringLiteral(" (") + port + QLatin1Char(')');
}

bool printerSetup(const Session& session, QWidget* parent)
{
    if (!printerAvailable()) {
        session.ui().tell(session.tr("There is no printer on this computer. Reports can be saved as PDF files instead.",
                     "Il n'y a aucune imprimante sur cet ordinateur. Les rapports peuvent être enregistrés en "
                     "fichiers PDF."),
                  {}, Icon::Information);
        return false;
    }
    QPrinter printer;
    printer.setPrinterName(currentPrinterName());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromUtf8(session.tr("Print", "Imprimer")));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only after Accepted, so Cancel keeps the previous choice.
    chosenPrinter() = printer.printerName();
    return true;
}

} // namespace kilvara
