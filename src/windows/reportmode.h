#pragma once
// The mode a report window opens in.

namespace kilvara::reportform {

// 1 company reports (or the export when `isExport`), 2 employee detail,
// 3 data entry form, 4 mileage log.
struct Mode {
    int report = 1;
    bool isExport = false;
    bool operator==(const Mode&) const = default;
};

// The check boxes of "Reports to Print" / "Data to Export", in the order of
// the window: the summary, the employee/vehicle list, the pay-period
// report, the remittable GST/HST and QST, and (export only) the employee
// list and the vehicle list.
enum ReportBox { Summary, EmployeeVehicleList, PayPeriod, Gst, Qst, EmployeeList, VehicleList, kReportBoxes };

struct Choices;

} // namespace kilvara::reportform
