#pragma once
// What the report tests share: fonts (a GUI application off screen), rows
// built in memory, and a recording canvas with its report context.

#include "reports/recordingcanvas.h"
#include "support/testsupport.h"
#include "reports/pageframe.h"
#include "reports/pagerenderers.h"
#include "reports/reports.h"

#include "core/session.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace kilvara::reports::testing {

// Text measurement needs the font database of a GUI application.
class FontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_reports";
            static char* argv[] = {name, nullptr};
            // Never destroyed: the canvas keeps font metrics to the end.
            new QGuiApplication(argc, argv);
        }
    }
};

inline Company company(const char* language = "E")
{
    Company c;
    c.CompanyNumber = 1;
    c.Name1 = "Kilvara Test Ltd";
    c.Language = language;
    c.AveCostCurr = Money::fromInt(30000);
    return c;
}

// An employee row with an owned vehicle available all year.
inline Row row(qint32 employeeNumber, const char* name, const char* prov, int cost, int totalKm, int personalKm)
{
    Row r;
    r.employee.CompanyNumber = 1;
    r.employee.EmployeeNumber = employeeNumber;
    r.employee.Name = name;
    r.employee.FileNumber = std::string("F-") + name;
    r.employee.Prov = prov;
    r.employee.PayPeriods = 26;
    r.employee.Language = "E";
    Vehicle& v = r.vehicle;
    v.EmployeeNumber = employeeNumber;
    v.Description = std::string("Car of ") + name;
    v.SerialNumber = "SN1";
    v.CostType = "C";
    v.Cost = Money::fromInt(cost);
    v.DateAvailable = *Date::fromYmd(2011, 1, 1);
    v.DaysAvailableCur = 365;
    v.DaysAvailablePlan = 366;
    v.TotalKmCur = v.TotalKmPlan = totalKm;
    v.PersonalKmCur = v.PersonalKmPlan = personalKm;
    return r;
}

struct Drawing {
    ScriptedInteraction user;
    Session session;
    SessionScope scope{session, user};
    RecordingCanvas canvas;
    Company comp;
    YearTables tables;
    PerKmRates rates;
    ReportContext ctx{session, canvas, comp, rates, tables, QDateTime(QDate(2011, 7, 5), QTime(14, 3))};

    // Pages of a run of `runYear`.
    explicit Drawing(Company c = company(), int runYear = 2011)
        : comp(std::move(c)), tables(test::shippedTables(runYear)), rates(test::shippedRates(runYear))
    {
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    }
    reportmodel::ReportModel model(Rows rows, Year y = test::cur()) const { return {comp, y, tables, rates, std::move(rows)}; }
};

} // namespace kilvara::reports::testing
