// The record windows when another copy of the program works on the same
// database, and the ways of leaving a window: nothing is written for a
// record the other user deleted, changes that cannot be saved are never
// dropped in silence, and changes the user discarded are gone from the
// window at once.

#include "recordsfixture.h"

#include "records/chooser.h"
#include "workspace/recordservice.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest/QTest>

using namespace kilvara;

namespace {

// Message expected when the current employee is gone from the database.
constexpr const char* kEmployeeGone = "Cannot locate selected employee. Exit Kilvara Auto and try again.";

// Fixture pairing the program under test with a second Workspace and RecordService on the same
// data directory, which act as the other user.
class TwoUsersTest : public test::RecordsFixture {
protected:
    // The other copy of the program, on the same database.
    std::unique_ptr<Workspace> other;
    // Built from *other and declared after it, so it is destroyed before the workspace it was made
    // from.
    std::unique_ptr<RecordService> otherRecords;
    long company = 0, anne = 0;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        company = addCompany(QStringLiteral("Acme"));
        anne = addEmployee(company, QStringLiteral("Roy, Anne"));
        // Same settings and data directory as the fixture's own workspace, so both copies open one
        // database.
        other = std::make_unique<Workspace>(settings(), tmp.dataDir());
        ASSERT_TRUE(other->openDatabase());
        otherRecords = std::make_unique<RecordService>(*other);
    }
    // The other user deletes Anne (with her vehicles).
    void otherDeletesAnne()
    {
        other->store().companyRs().requery();
        ASSERT_TRUE(other->moveToCompany(company));
        ASSERT_TRUE(other->moveToEmployee(anne));
        otherRecords->deleteEmployee();
    }
    // Row count of a table whose name is spliced into the SQL; callers pass only literal table
    // names.
    int count(const char* table) { return sqlInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    // False on an empty transcript, otherwise true only if the latest question asked was q.
    bool lastAsked(Question q) const { return !ui.transcript().empty() && ui.transcript().back().question == q; }
};

// Anne is deleted behind an open employee window; adding a vehicle must show kEmployeeGone and add
// no row.
TEST_F(TwoUsersTest, NoVehicleIsAddedForAnEmployeeTheOtherUserDeleted)
{
    reopen(company, anne);
    trigger("mnuEmployeeEdit");
    otherDeletesAnne();
    trigger("mnuVehiclesNew");
    EXPECT_EQ(shown().back(), kEmployeeGone);
    EXPECT_EQ(count("Vehicle"), 0);
    VehicleWindow* w = records->vehicleWindow();
    // Passes if there is no vehicle window at all, or if its frame is hidden.
    EXPECT_TRUE(!w || w->parentWidget()->isHidden()) << "no half-drawn vehicle window";
}

TEST_F(TwoUsersTest, NoEmployeeIsAddedForACompanyTheOtherUserDeleted)
{
    reopen(company, anne);
    trigger("mnuCompanyEdit");
    other->store().companyRs().requery();
    ASSERT_TRUE(other->moveToCompany(company));
    otherRecords->deleteCompany();
    trigger("mnuEmployeeNew");
    EXPECT_EQ(shown().back(), "Cannot locate selected company. Exit Kilvara Auto and try again.");
    EXPECT_EQ(count("Employee"), 0);
}

TEST_F(TwoUsersTest, ChangesToAVehicleTheOtherUserDeletedAreNeverDroppedInSilence)
{
    addVehicle(company, anne, QStringLiteral("Van"), 20000);
    reopen(company, anne);
    trigger("mnuVehiclesEdit");
    VehicleWindow* w = records->vehicleWindow();
    ASSERT_NE(w, nullptr);
    w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("23456"));
    otherDeletesAnne();
    // Cleared so anything on the clipboard later can only come from the copy offer.
    QApplication::clipboard()->clear();

    // Esc, Yes: the save cannot be done; the user is told why and may copy.
    ui.yesNoCancel(Reply::Yes).yes();
    // The save cannot be done, so close() fails and the window stays open.
    EXPECT_FALSE(w->parentWidget()->close());
    EXPECT_TRUE(lastAsked(Question::CopyChangesOfDeletedRecord));
    const QString copied = QApplication::clipboard()->text();
    // The copy holds a label and value line for the typed field and also for the untouched
    // description.
    EXPECT_TRUE(copied.contains(QStringLiteral("Total kilometres driven: 23456"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Description: Van"))) << copied.toStdString();
    EXPECT_EQ(count("Vehicle"), 0);
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(TwoUsersTest, ASaveOfAnEmployeeTheOtherUserDeletedSaysSoEveryTime)
{
    reopen(company, anne);
    trigger("mnuEmployeeEdit");
    EmployeeWindow* w = records->employeeWindow();
    ASSERT_NE(w, nullptr);
    w->box(EmployeeField::FileNumber)->setText(QStringLiteral("S-3Q"));
    otherDeletesAnne();
    QApplication::clipboard()->clear();
    // Only one answer is queued: a direct save asks no save question, only the copy offer, and
    // that is refused.
    ui.no(); // Ctrl+S: no copy
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(lastAsked(Question::CopyChangesOfDeletedRecord));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    // After the failed save the window no longer counts as changed, although nothing was stored.
    EXPECT_FALSE(w->isChanged());
    EXPECT_EQ(count("Employee"), 0);
    EXPECT_TRUE(ui.allAnswersUsed());
}

// Typing refused with No is replaced by the stored values at once: a later
// save cannot store it.
TEST_F(TwoUsersTest, NoPutsTheStoredValuesBackAtOnce)
{
    reopen(company, anne);
    trigger("mnuEmployeeEdit");
    EmployeeWindow* w = records->employeeWindow();
    ASSERT_NE(w, nullptr);
    w->box(EmployeeField::FileNumber)->setText(QStringLiteral("S-3Q"));
    // The chooser is stubbed to pick nothing, so the select command ends after the save question
    // without moving to another employee.
    records->runChooser = [](Chooser&) -> std::optional<long> { return std::nullopt; };
    ui.yesNoCancel(Reply::No);
    trigger("mnuEmployeeSelect");
    // The stored empty FileNumber is back in the box right after No, before any later save.
    EXPECT_EQ(w->box(EmployeeField::FileNumber)->text(), QString());
    EXPECT_FALSE(w->isChanged());
    w->box(EmployeeField::Department)->setText(QStringLiteral("X"));
    EXPECT_TRUE(w->save());
    // Only the Department edit is stored: an empty FileNumber joined with X gives "|X".
    EXPECT_EQ(sqlText(QStringLiteral("SELECT FileNumber || '|' || Department FROM Employee")), QStringLiteral("|X"));
}

TEST_F(TwoUsersTest, CtrlWAndCtrlF4AskTheSaveQuestionAsEscDoes)
{
    addVehicle(company, anne, QStringLiteral("Van"), 20000);
    reopen(company, anne);
    // The whole open, cancel and discard sequence runs once per shortcut, reopening the window
    // each time.
    for (Qt::Key key : {Qt::Key_W, Qt::Key_F4}) {
        trigger("mnuVehiclesEdit");
        // QPointer becomes null if closing deletes the widget; the later check accepts either null
        // or hidden.
        QPointer<VehicleWindow> w = records->vehicleWindow();
        ASSERT_NE(w, nullptr);
        QPointer<QWidget> frame = w->parentWidget();
        w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("100"));
        // Cancel is queued first, so the first keypress must ask and then leave the frame visible.
        ui.yesNoCancel(Reply::Cancel);
        QTest::keyClick(w->box(VehicleField::SerialNumber), key, Qt::ControlModifier);
        // Lets the close triggered by the shortcut run before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown().back(), "Do you want to save changes to Vehicle record?") << key;
        EXPECT_FALSE(frame->isHidden()) << key;
        ui.yesNoCancel(Reply::No);
        QTest::keyClick(w->box(VehicleField::SerialNumber), key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!frame || frame->isHidden()) << key;
    }
    EXPECT_TRUE(ui.allAnswersUsed());
}

} // namespace
