/*
 * Translates between the report window's Choices, the settings that remember them, and the report
 * or export request, with no widgets. Reading and writing use the option table of reportoptions.h
 * to find the setting behind each button. An option frame is stored as one boolean per button and
 * read back into an optional value. configure derives which frames are enabled and corrects any
 * choice that cannot apply, and reportRequest turns the final choices into run input that
 * exportRequest reuses.
 */
#include "reportform.h"

#include "reportoptions.h"

#include "settings/settings.h"

#include <utility>

namespace kilvara::reportform {

namespace {

using reports::QuebecPages;
using reportmodel::kReports;
using reportmodel::ReportEntry;
using reportmodel::SortOrder;

// The Quebec buttons in the order their settings are read and written:
// of stored settings that name two of them, the later one has always won.
std::vector<const OptionRow*> quebecOptions()
{
    // This is not the table's order: Both, Only, Federal. When stored settings mark both Quebec
    // only and Federal only, readOptions ends on Federal only.
    return {&optionRow(ReportOption::QuebecBoth), &optionRow(ReportOption::QuebecOnly),
            &optionRow(ReportOption::QuebecFederal)};
}

// The setting of a button that has one.
const SettingKey& keyOf(ReportOption o)
{
    // Dereferences the setting pointer without a check, so it is called only for buttons whose row
    // has a setting. The Select and Enter rows have none.
    return *optionRow(o).remembered;
}

QuebecPages quebecOf(const OptionRow& r)
{
    return r.quebec;
}

SortOrder sortOf(const OptionRow& r)
{
    return r.sort;
}

// Option buttons of one frame set from their settings in turn: one that is
// set turns the others off, one that is cleared goes off itself.
template <typename T>
std::optional<T> readOptions(const SettingsStore& s, const std::vector<const OptionRow*>& options,
                             T (*value)(const OptionRow&), std::optional<T> current)
{
    // Example: current is Both and the settings read Both=false, Only=false, Federal=true. Both is
    // cleared, so current becomes none. Only leaves it none, and Federal sets FederalOnly. With
    // every setting false the result is none.
    for (const OptionRow* r : options) {
        if (s.getBool(*r->remembered))
            current = value(*r);
        else if (current == value(*r))
            current.reset();
    }
    return current;
}

template <typename T>
void writeOptions(SettingsStore& s, const std::vector<const OptionRow*>& options, T (*value)(const OptionRow&),
                  std::optional<T> current)
{
    // Every button of the frame is written: true only for the current value, and all false when
    // current is none.
    for (const OptionRow* r : options)
        s.setBool(*r->remembered, current == value(*r));
}

bool checkBox(const SettingsStore& s, const SettingKey& key)
{
    // Check boxes are stored as integers, and any nonzero value counts as checked.
    return s.getInt(key) != 0;
}

void setCheckBox(SettingsStore& s, const SettingKey& key, bool on)
{
    s.set(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

bool boxShown(Mode mode, const ReportEntry& report)
{
    // Only company-summary reports in the company-summaries mode get a box; every other mode and
    // report gets false.
    if (mode.report != ReportMode::CompanySummaries || report.mode != ReportMode::CompanySummaries)
        return false;
    return mode.isExport ? report.inExportWindow : report.printed;
}

Choices readChoices(const SettingsStore& s, Mode mode)
{
    Choices c;
    if (mode.report != ReportMode::CompanySummaries) {
        c.entireCompany = s.getBool(keyOf(ReportOption::EntireCompany));
        c.quebec = readOptions(s, quebecOptions(), quebecOf, c.quebec);
        // Only the employee detail mode keeps what was read. Every other non-summary mode is
        // forced to federal pages.
        if (mode.report != ReportMode::EmployeeDetail)
            c.quebec = QuebecPages::FederalOnly;
    } else {
        for (const ReportEntry& r : kReports)
            if (const auto key = reportmodel::rememberedSetting(r))
                c.reports[r.id] = checkBox(s, *key) && boxShown(mode, r);
    }
    c.combined = checkBox(s, setting::Combined);
    c.yearCur = checkBox(s, setting::ReportYearCurr);
    c.yearPlan = checkBox(s, setting::ReportYearPlan);
    c.sort = readOptions(s, optionsOf(OptionFrame::Sort), sortOf, c.sort);
    c.provAll = s.getBool(keyOf(ReportOption::AllProvinces));
    c.deptAll = s.getBool(keyOf(ReportOption::AllDepartments));
    c.province = s.get(setting::ReportProvSelected);
    c.department = s.get(setting::ReportDeptEntered);
    return c;
}

void writeChoices(SettingsStore& s, Mode mode, const Choices& c)
{
    if (mode.report != ReportMode::CompanySummaries)
        s.setBool(keyOf(ReportOption::EntireCompany), c.entireCompany);
    // The Quebec frame is written only in the detail mode, so the FederalOnly forced on other
    // modes is never stored over it.
    if (mode.report == ReportMode::EmployeeDetail)
        writeOptions(s, quebecOptions(), quebecOf, c.quebec);
    if (mode.report == ReportMode::CompanySummaries) {
        for (const ReportEntry& r : kReports)
            if (const auto key = reportmodel::rememberedSetting(r))
                setCheckBox(s, *key, c.reports[r.id] && boxShown(mode, r));
    }
    setCheckBox(s, setting::Combined, c.combined);
    setCheckBox(s, setting::ReportYearCurr, c.yearCur);
    setCheckBox(s, setting::ReportYearPlan, c.yearPlan);
    writeOptions(s, optionsOf(OptionFrame::Sort), sortOf, c.sort);
    s.setBool(keyOf(ReportOption::AllProvinces), c.provAll);
    s.set(setting::ReportProvSelected, c.province);
    s.setBool(keyOf(ReportOption::AllDepartments), c.deptAll);
    s.set(setting::ReportDeptEntered, c.department);
}

Enabling configure(Mode mode, Choices& c, const Context& context)
{
    Enabling e;
    // Single means one employee. Only then are the filter frames disabled; the company summaries
    // are never single.
    const bool single = mode.report != ReportMode::CompanySummaries && !c.entireCompany;
    e.filters = !single;
    if (mode.report == ReportMode::EmployeeDetail) {
        e.quebec = single ? context.currentEmployeeInQuebec : context.quebecEmployees > 0;
        // Enabled with no choice gives FederalOnly. Disabled gives FederalOnly when the choice is
        // Quebec only or none, but Both is kept. Example: a single non-Quebec employee with Quebec
        // only becomes FederalOnly.
        if (e.quebec ? !c.quebec.has_value() : c.quebec == QuebecPages::QuebecOnly || !c.quebec)
            c.quebec = QuebecPages::FederalOnly;
    }
    if (mode.report == ReportMode::CompanySummaries) {
        e.qstReport = context.quebecEmployees > 0;
        // Quebec-only reports are unchecked, not just disabled, when the company has no Quebec
        // employee.
        for (const ReportEntry& r : kReports)
            if (r.quebecOnly && !e.qstReport)
                c.reports[r.id] = false;
    }
    e.provinceBox = !c.provAll;
    e.departmentBox = !c.deptAll;
    return e;
}

void checkYear(Choices& c, bool current, bool checked)
{
    (current ? c.yearCur : c.yearPlan) = checked;
    if (checked)
        (current ? c.yearPlan : c.yearCur) = false;
}

reports::ReportRequest reportRequest(Mode mode, const Choices& c, qint32 employeeNumber)
{
    reports::ReportRequest r;
    reportmodel::ReportChoices& rc = r.choices;
    rc.mode = mode.report;
    // Only a single-employee run carries the employee number; otherwise singleEmployee is left
    // unset.
    if (mode.report != ReportMode::CompanySummaries && !c.entireCompany)
        rc.singleEmployee = employeeNumber;
    rc.yearCur = c.yearCur;
    rc.yearPlan = c.yearPlan;
    // No sort option on means sort by name.
    rc.sort = c.sort.value_or(SortOrder::Name);
    if (!c.provAll)
        rc.province = c.province;
    // The department is trimmed here only; Choices keeps it as typed.
    if (!c.deptAll)
        rc.department = c.department.trimmed();
    rc.combine = c.combined;
    if (mode.report == ReportMode::CompanySummaries) {
        for (const ReportEntry& report : kReports)
            if (report.mode == ReportMode::CompanySummaries && report.printed && c.reports[report.id])
                r.reports.push_back(report.id);
    } else {
        r.quebec = mode.report == ReportMode::EmployeeDetail ? c.quebec.value_or(QuebecPages::FederalOnly)
                                                             : QuebecPages::FederalOnly;
        r.blankForm = c.blankForm;
    }
    return r;
}

exchange::ExportRequest exportRequest(const Choices& c, const QString& path)
{
    exchange::ExportRequest r;
    // The export takes the company-summary choices with employee number 0. That number is unused
    // because the summaries never set singleEmployee.
    r.choices = reportRequest(Mode{ReportMode::CompanySummaries, true}, c, 0).choices;
    for (const ReportEntry& report : kReports)
        if (report.exported && c.reports[report.id])
            r.tables.push_back(report.id);
    r.path = path;
    return r;
}

} // namespace reportform
