/*
 * Lookups over the kReports rows: a row by identity or by command name, and the titles, help
 * lines, exported names, setting keys and window captions that follow from a row.
 */
#include "registry.h"

#include <QByteArrayList>

namespace kilvara::reportmodel {

const ReportEntry& reportEntry(ReportId id)
{
    // The rows stand in the order of ReportId.
    return kReports[indexOf(id)];
}

const ReportEntry* reportNamed(const QString& commandName)
{
    // The search is linear and ignores case, and the first match wins, so "QST" finds the qst row.
    for (const ReportEntry& r : kReports)
        if (commandName.compare(QLatin1String(r.commandName), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString reportTitle(ReportId id, bool french)
{
    const ReportEntry& r = reportEntry(id);
    return QString::fromUtf8(french ? r.titleFr : r.titleEn);
}

ReportId rowReportOf(ReportMode mode)
{
    // CompanySummaries never matches, so that mode, like any mode without a row, falls back to the
    // detail report; MileageLog gives the mileage row.
    for (const ReportEntry& r : kReports)
        if (r.mode == mode && mode != ReportMode::CompanySummaries)
            return r.id;
    return reportId("detail");
}

QString reportHelpLine(const ReportEntry& r, bool exported)
{
    // A negative width pads the name on the right to 11 characters, so "list" gets seven spaces
    // and the help texts line up. The two-argument arg fills %2 and %3 in one pass.
    return QStringLiteral("  %1%2%3\n")
        .arg(QLatin1String(r.commandName), -11)
        .arg(QString::fromUtf8(r.help), QString::fromUtf8(exported ? r.exportedHelp : r.printedHelp));
}

const char* exportedTableNames()
{
    // Built once, on the first call, and kept static, so the returned pointer stays valid:
    // "summary,list,payperiod,gst,qst,employees,vehicles".
    static const QByteArray names = [] {
        QByteArrayList list;
        for (const ReportEntry& r : kReports)
            if (r.exported)
                list << r.commandName;
        return list.join(',');
    }();
    return names.constData();
}

std::optional<SettingKey> rememberedSetting(const ReportEntry& r)
{
    if (!r.rememberedKey)
        return std::nullopt;
    return SettingKey{SettingsApp::Title, "Settings", r.rememberedKey, "0"};
}

QString reportWindowTitle(ReportMode mode, bool isExport, bool french)
{
    if (isExport)
        return french ? QStringLiteral("Exporter les données") : QStringLiteral("Export Kilvara Auto Data");
    if (mode == ReportMode::CompanySummaries)
        return french ? QStringLiteral("Imprimer les rapports") : QStringLiteral("Print Company Summary Reports");
    const ReportEntry& r = reportEntry(rowReportOf(mode));
    return QString::fromUtf8(french ? r.windowTitleFr : r.windowTitleEn);
}

} // namespace kilvara::reportmodel
