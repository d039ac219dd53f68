#pragma once
// A main window over a company with employees and vehicles, the report
// window opened on it with scripted answers, and outputs that keep what was
// printed instead of reaching a printer or a file dialog.

#include "exchange/exchangefixture.h"
#include "guitest.h"

#include "reports/recordingcanvas.h"
#include "windows/mainwindow.h"
#include "windows/previewwindow.h"
#include "windows/reportform.h"
#include "windows/reportwindow.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace kilvara::test {

// A printer that keeps the texts of its pages.
struct PrintedPages {
    int canvases = 0;
    int pageEnds = 0;
    QStringList texts;
};

class KeepingCanvas : public reports::RecordingCanvas {
public:
    explicit KeepingCanvas(PrintedPages& out) : m_out(out) { ++m_out.canvases; }
    ~KeepingCanvas() override
    {
        m_out.pageEnds += pageEnds();
        for (const auto& t : texts())
            m_out.texts << t.text;
    }

private:
    PrintedPages& m_out;
};

class ReportWindowFixture : public ::testing::Test {
protected:
    GuiApp app;
    exchange::testing::ExchangeFixture data;
    ScriptedInteraction& ui = data.user;
    Workspace& ws = data.workspace;
    std::unique_ptr<MainWindow> main = std::make_unique<MainWindow>(ws);
    PrintedPages printed;

    void TearDown() override
    {
        if (ReportWindow* w = ReportWindow::openWindow(*main))
            w->parentWidget()->close();
        settle();
        main.reset();
    }

    // An employee with one purchased car available all of the current year.
    qint32 addEmployee(const char* name, const char* prov, int vehicles = 1)
    {
        Employee e;
        e.Name = name;
        e.FileNumber = std::string("F-") + name;
        e.Prov = prov;
        e.PayPeriods = 26;
        e.Language = "E";
        const qint32 number = data.addEmployee(e);
        for (int i = 0; i < vehicles; ++i) {
            Vehicle v;
            v.EmployeeNumber = number;
            v.Description = std::string("Car of ") + name;
            v.CostType = "C";
            v.Cost = Money::fromInt(30000 + i);
            v.DateAvailable = *Date::fromYmd(2011, 1, 1);
            v.DaysAvailableCur = 365;
            v.DaysAvailablePlan = 366;
            v.TotalKmCur = v.TotalKmPlan = 20000;
            v.PersonalKmCur = v.PersonalKmPlan = 5000;
            data.addVehicle(v);
        }
        data.store.openEmployeeRecordset();
        return number;
    }

    // Opens the report window with the printer and files of the test.
    ReportWindow* open(reportmodel::ReportMode report, bool isExport = false)
    {
        ReportWindow* w = ReportWindow::start(*main, reportform::Mode{report, isExport});
        if (w) {
            w->outputs().printer = [this] { return std::make_unique<KeepingCanvas>(printed); };
            w->outputs().pdfFileName = [this] { return pdfPath; };
            w->outputs().exportFileName = [this] { return exportPath; };
        }
        return w;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Runs a preview, acting at each page the preview waits on; the steps
    // are taken in turn, one per wait.
    using Step = std::function<void(PreviewWindow&)>;
    void preview(ReportWindow* w, std::vector<Step> steps)
    {
        std::size_t next = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            PreviewWindow* p = w->preview();
            if (!p || !p->isWaiting())
                return;
            if (next >= steps.size()) {
                ADD_FAILURE() << "the preview waited once more than scripted";
                p->stop();
                return;
            }
            steps[next++](*p);
        });
        timer.start();
        w->previewReports();
        timer.stop();
        settle();
        stepsTaken = next;
    }
    std::size_t stepsTaken = 0;

    QString pdfPath;
    QString exportPath;
};

} // namespace kilvara::test
