#pragma once
// The report window (PrintReports): the one place reports are printed,
// previewed, saved as PDF or exported from. It opens in one of four modes
// from the Reports menu (company summaries, employee detail, data entry
// form, mileage log) or in the export mode from File > Export Data, with the
// choices remembered from the last use.
//
// The rules are in reportform.h; this file is the window and its runs.

#include "reportmode.h"
#include "reportoptions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kilvara::reports {
class Canvas;
enum class RunOutput;
struct RunFlags;
} // namespace kilvara::reports

namespace kilvara {

class MainWindow;
class PreviewCanvas;
class PreviewWindow;
class Workspace;

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // Where a run's pages go that is not the preview. The defaults are the
    // system's printer and file dialogs; the tests put their own.
    struct Outputs {
        // A canvas on the chosen printer; null when there is no printer.
        std::function<std::unique_ptr<reports::Canvas>()> printer;
        // The PDF file to write; empty when the user cancelled.
        std::function<QString()> pdfFileName;
        // The export file (GetExportFileName); empty when cancelled.
        std::function<QString()> exportFileName;
    };

    // Opens the window in a mode (Start): the record windows first settle
    // their unsaved changes; a second report window is refused and the
    // open one brought forward; without a company or an employee the user is
    // told why nothing can be printed. Returns the window, or null.
    static ReportWindow* start(MainWindow& main, reportform::Mode mode);
    // The open report window of a main window, if any.
    static ReportWindow* openWindow(MainWindow& main);

    ~ReportWindow() override;

    reportform::Mode mode() const { return m_mode; }
    // The choices as the controls show them.
    reportform::Choices choices() const;
    Outputs& outputs() { return m_outputs; }
    bool isRunning() const { return m_running; }
    PreviewWindow* preview() const;

    // The buttons' commands.
    void print();
    void previewReports();
    void savePdf();
    void exportData();
    void printerSetup();

    // Applies the enabling rules (ConfigureForm).
    void configureForm();

signals:
    // A run ended (after its closing message).
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReportWindow(MainWindow& main, reportform::Mode mode);
    void build();
    void makeOptions();
    void makeFilterBoxes();
    struct PushButton;
    // The buttons of the bottom row, left to right.
    static std::span<const PushButton> pushButtons();
    void closeWindow();
    void applyCaptions();
    void showChoices(const reportform::Choices& c);
    void runReports(reports::RunOutput output);
    // Opens the preview on the run's canvas (at its first report).
    void openPreview(PreviewCanvas& canvas);
    std::unique_ptr<reports::Canvas> canvasFor(reports::RunOutput output, QString& fileName);
    void setIdle(bool idle);
    // Stops the run: the report being drawn goes to its end, no other starts.
    void cancelRun();

    MainWindow& m_main;
    Workspace& m_ws;
    reportform::Mode m_mode;
    Outputs m_outputs;
    bool m_running = false;
    bool m_closeAfterRun = false;
    bool m_printAfterPreview = false;
    reports::RunFlags* m_flags = nullptr;
    std::function<void()> m_requestCancel;
    QPointer<PreviewWindow> m_preview;

    QGroupBox* m_fraEmployees = nullptr;
    // The option buttons, by their names in reportoptions.h.
    QRadioButton* m_opt[reportform::kReportOptionCount] = {};
    QRadioButton* option(reportform::ReportOption o) const { return m_opt[reportform::indexOf(o)]; }
    // A frame's buttons in the window's order.
    std::vector<QRadioButton*> buttons(reportform::OptionFrame frame) const;
    // Checks the buttons of a frame for which `on` holds, and no other.
    void checkOne(reportform::OptionFrame frame, const std::function<bool(const reportform::OptionRow&)>& on);
    QLabel* m_lblCompanyName = nullptr;
    QGroupBox* m_fraYear = nullptr;
    QCheckBox* m_chkYear[2] = {};
    QGroupBox* m_fraSort = nullptr;
    QGroupBox* m_fraProv = nullptr;
    QComboBox* m_comProv = nullptr;
    QGroupBox* m_fraDept = nullptr;
    QLineEdit* m_txtDept = nullptr;
    QGroupBox* m_fraQue = nullptr;
    QGroupBox* m_fraReports = nullptr;
    // The boxes of the company reports, by the registry's identity (null
    // for the one-page documents).
    QCheckBox* m_chkReports[reportmodel::kReportCount] = {};
    QCheckBox* box(reportmodel::ReportId id) const { return m_chkReports[reportmodel::indexOf(id)]; }
    QCheckBox* m_chkCombined = nullptr;
    QCheckBox* m_chkBlankForm = nullptr;
    QLabel* m_lblPrinter = nullptr;
    QLineEdit* m_txtCurrentPrinter = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdPreview = nullptr;
    QPushButton* m_cmdSavePdf = nullptr;
    QPushButton* m_cmdPrinterSetup = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace kilvara
