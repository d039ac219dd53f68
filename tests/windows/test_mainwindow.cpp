/*
 * Exercises the main window shell with GoogleTest and QTest. It covers menu captions and which
 * items are enabled, French captions, the left panel's company tree and open-windows list, the
 * remembered window position, the language switch, the help and about texts, the employee status
 * labels and Enter-as-Tab. Most tests use MainWindowTest, which builds a temporary workspace and
 * binds its session to a ScriptedInteraction. Prompts and messages are therefore answered from
 * what the test queued and recorded in a transcript instead of being shown. Tests flip
 * session.french directly and call the fixLanguage functions to reapply captions, except where the
 * language menu item is triggered.
 */
#include "windows/aboutbox.h"
#include "windows/captionfix.h"
#include "windows/enterastab.h"
#include "windows/helpwindow.h"
#include "windows/leftpanel.h"
#include "windows/mainwindow.h"
#include "windows/placement.h"
#include "settings/settings.h"
#include "core/session.h"
#include "workspace/workspace.h"
#include "guitest.h"
#include "support/testsupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QToolBar>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

// Members are built in declaration order, and that order is needed. The workspace is made from the
// settings and the temporary data directory, session refers into that workspace, and scope binds
// the session to the scripted ui last. Every prompt a window raises during a test is then answered
// from ui and recorded there.
class MainWindowTest : public ::testing::Test {
protected:
    test::GuiApp app;
    test::TempWorkspace ws;
    ScriptedInteraction ui;
    Workspace workspace{settings(), ws.dataDir()};
    Session& session = workspace.session();
    SessionScope scope{session, ui};

    // Lists a menu's entries in order, writing each separator as "-" so the expected lists show
    // where separators fall; text() keeps the '&' that marks each access key.
    static QStringList captionsOf(QMenu* menu)
    {
        QStringList list;
        for (QAction* a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    }
};

TEST_F(MainWindowTest, FileMenuHasItsItemsAndSeparators)
{
    MainWindow w(workspace);
    // In English the language item is captioned with the French word, the language it switches to.
    EXPECT_EQ(captionsOf(w.menu(QStringLiteral("mnuFile"))),
              (QStringList{QStringLiteral("&Printer Setup..."), QStringLiteral("-"), QString::fromUtf8("&Français"),
                           QStringLiteral("-"), QStringLiteral("&Bring Forward Previous Year Data"),
                           QStringLiteral("&Copy Current Year Data to Planning Year"), QStringLiteral("&Import Data"),
                           QStringLiteral("&Export Data"), QStringLiteral("&Database Repair"), QStringLiteral("-"),
                           QStringLiteral("&Set per km rates for operating cost benefit"),
                           QStringLiteral("&Reset per km rates to default rates"), QStringLiteral("-"),
                           QStringLiteral("E&xit")}));
    EXPECT_EQ(captionsOf(w.menu(QStringLiteral("mnuHelp"))),
              (QStringList{QStringLiteral("&Contents"), QStringLiteral("&Search For Help On..."), QStringLiteral("-"),
                           QStringLiteral("&About ")}));
    // Items whose windows are not there are present but cannot be chosen,
    // and so are the toolbar buttons that stand for them.
    EXPECT_FALSE(w.menuItem(QStringLiteral("mnuCompanyNew"))->isEnabled());
    // The first toolbar button follows the company edit item: it is disabled while that item is,
    // and becomes enabled once the item is enabled just below.
    EXPECT_FALSE(w.mainToolBar()->actions().front()->isEnabled());
    EXPECT_TRUE(w.menuItem(QStringLiteral("mnuFileGetConstants"))->isEnabled());
    w.menuItem(QStringLiteral("mnuCompanyEdit"))->setEnabled(true);
    EXPECT_TRUE(w.mainToolBar()->actions().front()->isEnabled());
}

TEST_F(MainWindowTest, RecordMenusWaitForTheirWindowsAndTheReportItemsWork)
{
    MainWindow w(workspace);
    // Expected captions per menu. The company, employee and vehicles menus must be wholly disabled
    // and the reports menu wholly enabled, as the loop checks item by item.
    const std::pair<const char*, QStringList> menus[] = {
        {"mnuCompany", {"&New", "&Edit", "&Select", "&Delete"}},
        {"mnuEmployee", {"&New", "&Edit", "&Select", "&Delete"}},
        {"mnuVehicles", {"&New", "&Edit", "&Delete"}},
        {"mnuReports", {"&Company Summaries", "&Employee Detailed Computation", "&Data Entry Form", "&Mileage Log"}},
    };
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar << a->text();
    // The menu bar order is checked by caption before each menu is looked up by object name.
    EXPECT_EQ(bar, (QStringList{"&File", "&Company", "&Employee", "&Vehicles", "&Reports", "&Help"}));
    for (const auto& [name, items] : menus) {
        QMenu* m = w.menu(QLatin1String(name));
        // Stops this test on a missing menu, since captionsOf would otherwise be handed a null
        // pointer.
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(captionsOf(m), items) << name;
        // The report window is part of the shell; the record windows come
        // with their own layer.
        const bool reports = std::string_view(name) == "mnuReports";
        for (QAction* a : m->actions())
            EXPECT_EQ(a->isEnabled(), reports) << name << " " << a->text().toStdString();
    }
    // Object names of the items expected to work. In the File menu each non-separator item must be
    // enabled exactly when its name is listed here, so an item added to that menu fails this test
    // until it is listed or left disabled.
    const QStringList working = {"mnuFileLanguage", "mnuFileGetConstants", "mnuFileResetConstants", "mnuFileExit",
                                 "mnuHelpContents", "mnuHelpSearchForHelpOn", "mnuHelpAbout",
                                 "mnuFileRollFwd", "mnuFileCurrentToPlanning", "mnuFileImport",
                                 "mnuFileDatabaseRepair", "mnuFilePrinterSetup", "mnuFileExport"};
    for (QAction* a : w.menu(QStringLiteral("mnuFile"))->actions()) {
        if (a->isSeparator())
            continue;
        EXPECT_EQ(a->isEnabled(), working.contains(a->objectName())) << a->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, FrenchMenuCaptions)
{
    MainWindow w(workspace);
    fixLanguageMain(session, &w); // English: nothing changes
    EXPECT_EQ(w.menuItem(QStringLiteral("mnuFileLanguage"))->text(), QString::fromUtf8("&Français"));
    // Sets the flag, then reapplies captions to the menus and, separately, to the toolbar.
    session.french = true;
    fixLanguageMain(session, &w);
    fixLanguageToolBar(session, w.mainToolBar());
    // Pairs of object name and expected French caption, covering top-level menus, menu items and
    // the help menu's "&?" title.
    const std::pair<const char*, const char*> expected[] = {
        {"mnuFile", "&Fichier"},
        {"mnuFileLanguage", "&English"},
        {"mnuFileRollFwd", "Convertir les &données de l'année dernière"},
        {"mnuFileGetConstants", "&Gestion des coûts/km"},
        {"mnuEmployee", "&Employés"},
        {"mnuVehiclesDelete", "E&ffacer"},
        {"mnuReportsEmployeeDetail", "&Détails de calcul par employé(e)"},
        {"mnuHelp", "&?"},
        {"mnuHelpAbout", "&À propos de Kilvara Auto"},
    };
    for (const auto& [item, french] : expected)
        EXPECT_EQ(w.menuItem(QLatin1String(item))->text(), QString::fromUtf8(french)) << item;
    // Checks the QMenu title as well, not only the action text that menuItem returns.
    EXPECT_EQ(w.menu(QStringLiteral("mnuCompany"))->title(), QStringLiteral("&Compagnies"));
    // The second toolbar button's tooltip carries no '&', unlike the menu captions.
    EXPECT_EQ(w.mainToolBar()->actions().at(1)->toolTip(), QString::fromUtf8("Employés"));
}

TEST_F(MainWindowTest, TreeWithoutCompaniesAndWithAnUnnamedEmployee)
{
    // Each language builds its own panel from the session as it is set for that pass.
    for (bool french : {false, true}) {
        session.french = french;
        LeftPanel panel(session);
        QTreeWidget* tree = panel.tree();
        // With no companies the tree still has its single root node, captioned in the session's
        // language, with nothing under it.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), french ? QStringLiteral("Compagnies") : QStringLiteral("Companies"));
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);

        // Each entry is a company number, a company name and its employees as number and name
        // pairs. Company 7 has an unnamed employee 3 and employee 4; company 8 has no name and no
        // employees.
        panel.setTree({{7, QStringLiteral("Acme"), {{3, QString()}, {4, QStringLiteral("Roy, Anne")}}},
                       {8, QString(), {}}});
        QTreeWidgetItem* company = tree->topLevelItem(0)->child(0);
        // The words the record windows show for a record without a name.
        EXPECT_EQ(company->child(0)->text(0),
                  french ? QString::fromUtf8("(Nouvel(le) employé(e))") : QStringLiteral("(Unnamed employee)"));
        EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0),
                  french ? QStringLiteral("(Nouvelle compagnie)") : QStringLiteral("(Unnamed company)"));
        long c = 0;
        long e = 0;
        // For an employee node nodeNumbers fills in both numbers, here company 7 and employee 4,
        // and reports true; for the root node it reports false.
        ASSERT_TRUE(LeftPanel::nodeNumbers(company->child(1), c, e));
        EXPECT_EQ(c, 7);
        EXPECT_EQ(e, 4);
        EXPECT_FALSE(LeftPanel::nodeNumbers(tree->topLevelItem(0), c, e));
    }
}

TEST_F(MainWindowTest, AlignSelectsTheEmployeeOrTheCompany)
{
    LeftPanel panel(session);
    // Company 1 holds employees 3 and 4; company 2 has none.
    panel.setTree({{1, QStringLiteral("Acme"), {{3, QStringLiteral("Ann")}, {4, QStringLiteral("Bob")}}},
                   {2, QStringLiteral("Empty Co"), {}}});
    QTreeWidgetItem* root = panel.tree()->topLevelItem(0);
    // alignTo takes a company number, an employee number and whether the company window is active.
    // With false it selects the employee's own node, here Bob under Acme.
    panel.alignTo(1, 4, false);
    EXPECT_EQ(panel.tree()->currentItem(), root->child(0)->child(1));
    panel.alignTo(1, 4, true); // the company window is the active one
    EXPECT_EQ(panel.tree()->currentItem(), root->child(0));
    // Employee number 0, for a company that has no employees, selects the company node itself.
    panel.alignTo(2, 0, false); // a company without employees
    EXPECT_EQ(panel.tree()->currentItem(), root->child(1));
}

TEST_F(MainWindowTest, OpenWindowsLabelIsEmptyInFrench)
{
    LeftPanel panel(session);
    // Captions are reapplied from the session each time, so the same panel is checked before and
    // after the switch.
    fixLanguageCaptions(session, &panel, QString());
    EXPECT_EQ(panel.openWindowsLabel()->text(), QStringLiteral("Open Windows"));
    session.french = true;
    fixLanguageCaptions(session, &panel, QString());
    EXPECT_TRUE(panel.openWindowsLabel()->text().isEmpty());
}

TEST_F(MainWindowTest, OpenWindowsListRemovesOneEntryIgnoringCase)
{
    LeftPanel panel(session);
    // Two entries differ only in case from each other and from the title removed below.
    panel.setOpenWindows({QStringLiteral("Vehicle Information - Ann"), QStringLiteral("Company Information"),
                          QStringLiteral("company information")});
    panel.removeWindowFromList(QStringLiteral("COMPANY INFORMATION"));
    // Only one of the three goes. The entry left at index 1 keeps its capitals, so it is the
    // later, lowercase entry that is removed.
    ASSERT_EQ(panel.openWindows()->count(), 2);
    EXPECT_EQ(panel.openWindows()->item(1)->text(), QStringLiteral("Company Information"));
}

TEST_F(MainWindowTest, OpenWindowsListShowsEveryTitleWholeOrCutShortWithItsToolTip)
{
    LeftPanel panel(session);
    // The width is 3300 twips converted to pixels; the height is 700 pixels.
    panel.resize(twipsToPixels(3300), 700);
    const QStringList titles{QString::fromUtf8("Véhicules - Gagnon, Lucienne-Émilie de la Montagne"),
                             QString::fromUtf8("Employés"), QStringLiteral("Company Information"),
                             QStringLiteral("Print Reports"), QString::fromUtf8("Émond")};
    panel.setOpenWindows(titles);
    QListWidget* list = panel.openWindows();
    // A long title is cut short at the right, never scrolled sideways.
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
    ASSERT_EQ(list->count(), titles.size());
    // Each entry's tooltip is its full title, so a title cut short can still be read whole.
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(list->item(i)->toolTip(), titles[i]);
    // Every entry shows at once, each row tall enough for the accent of "É".
    const int row = list->sizeHintForRow(0);
    EXPECT_GE(row, QFontMetrics(list->font()).boundingRect(QString::fromUtf8("ÉÈÀ")).height());
    // The list's inner height (its height less the frame on top and bottom) must hold all five
    // rows at that height, so no entry needs scrolling.
    EXPECT_GE(list->height() - 2 * list->frameWidth(), titles.size() * row);
}

// One placement case: the rectangle read from the settings and the one fixPosition must return,
// both as left, top, width, height.
struct PositionCase {
    TwipRect stored;
    TwipRect expected;
};

TEST(FixPosition, KeepsTheWindowOnTheScreenAndLargeEnough)
{
    // A 15000 by 12000 twip screen. The last two arguments of fixPosition act as the minimum
    // height 4000 and width 6300, as the too-small case shows: 3000 by 2000 is raised to 6300 by
    // 4000.
    const TwipRect screen{0, 0, 15000, 12000};
    // Worked edges: a left of 20000 is past the 15000-wide screen and returns to 0. A left of
    // -6250 plus a width of 6300 leaves 50 twips showing and is moved to 0, while -6150 leaves 150
    // and stays. A top of 11950 is 50 above the 12000 bottom and returns to 0.
    const PositionCase cases[] = {
        {{1000, 1000, 6300, 4000}, {1000, 1000, 6300, 4000}},
        {{20000, 1000, 6300, 4000}, {0, 1000, 6300, 4000}},   // beyond the right edge
        {{-6250, 1000, 6300, 4000}, {0, 1000, 6300, 4000}},   // ends 50 twips into the screen
        {{-6150, 1000, 6300, 4000}, {-6150, 1000, 6300, 4000}}, // 150 twips still show
        {{1000, 11950, 6300, 4000}, {1000, 0, 6300, 4000}},   // starts 50 twips above the bottom
        {{1000, 1000, 3000, 2000}, {1000, 1000, 6300, 4000}}, // too small
    };
    for (const PositionCase& c : cases)
        EXPECT_EQ(fixPosition(c.stored, screen, 4000, 6300), c.expected) << c.stored.left << "," << c.stored.top;
}

TEST_F(MainWindowTest, RememberedPositionIsCorrectedAndSavedOnClose)
{
    // Stored positions are texts in twips. A left of 900000 lies far off the screen, and 100 by
    // 100 is under the minimum size.
    settings().set(setting::MainLeft, QStringLiteral("900000"));
    settings().set(setting::MainTop, QStringLiteral("1500"));
    settings().set(setting::MainWidth, QStringLiteral("100"));
    settings().set(setting::MainHeight, QStringLiteral("100"));
    MainWindow w(workspace);
    // The left goes back to 0, the top of 1500 is kept, and the size is raised to the 6300 by 4000
    // twip minimum, each converted to pixels.
    EXPECT_EQ(w.pos().x(), 0);
    EXPECT_EQ(w.pos().y(), twipsToPixels(1500));
    EXPECT_EQ(w.size(), QSize(twipsToPixels(6300), twipsToPixels(4000)));

    w.resize(700, 500);
    // writeSettings converts pixels back to twips and saves the width as a whole number, so the
    // test compares against the rounded conversion of 700.
    w.writeSettings();
    EXPECT_EQ(settings().get(setting::MainWidth).toDouble(), std::round(pixelsToTwips(700)));
    EXPECT_EQ(settings().get(setting::MainLeft), QStringLiteral("0"));
}

TEST_F(MainWindowTest, SwitchingToFrenchChangesTheMenusAtOnce)
{
    MainWindow w(workspace);
    // From English the language item switches at once. The flag and the stored "F" change, the
    // captions are redone, and no message is shown.
    w.menuItem(QStringLiteral("mnuFileLanguage"))->trigger();
    EXPECT_TRUE(session.french);
    EXPECT_EQ(settings().get(setting::Language), QStringLiteral("F"));
    EXPECT_EQ(w.menuItem(QStringLiteral("mnuFileExit"))->text(), QStringLiteral("&Quitter"));
    EXPECT_TRUE(ui.texts().empty());
}

TEST_F(MainWindowTest, SwitchingToEnglishTellsAndCloses)
{
    session.french = true;
    MainWindow w(workspace);
    // Shown first, so that isVisible turning false proves the window was closed.
    w.show();
    w.menuItem(QStringLiteral("mnuFileLanguage"))->trigger();
    EXPECT_FALSE(session.french);
    EXPECT_EQ(settings().get(setting::Language), QStringLiteral("E"));
    // Going back to English instead shows this message and closes the window, saving its settings
    // on the way.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Kilvara Auto will now exit to switch the language to English."});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(settings().contains(setting::MainWidth)); // saved as it closed
}

TEST_F(MainWindowTest, HelpInFrenchFirstSaysItIsInEnglish)
{
    session.french = true;
    MainWindow w(workspace);
    // An empty help file path makes Contents fail after the French notice. The transcript holds
    // both messages in that order, and only the second has the information icon.
    w.setHelpFile(QString());
    w.menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[0], "L'aide est disponible en anglais seulement.");
    EXPECT_EQ(ui.texts()[1], "Unable to display Help Contents. There is no Help associated with this project.");
    EXPECT_EQ(ui.transcript()[1].icon, Icon::Information);
}

TEST_F(MainWindowTest, AboutBoxTextsInBothLanguages)
{
    struct Case {
        bool french;
        const char* caption;
        const char* description;
        const char* build;
        const char* sysInfo;
        const char* path;
    } cases[] = {
        {false, "About Kilvara Auto",
         "Calculates and reports automobile taxable benefits for Canadian federal and provincial jurisdictions.",
         "Build #: 2011.1.2    ", "&System Info...", "Program path: "},
        {true, "À propos de Kilvara Auto",
         "Calculer et rapporter les avantages imposables relatifs aux automobiles pour le Canada et le Québec.",
         "2011.1.2    ", "&Infos Système...", "Chemin du programme : "},
    };
    for (const Case& c : cases) {
        session.french = c.french;
        // The second argument, 2011, ends up in the title label's text.
        AboutBox box(session, 2011);
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Kilvara Auto 2011"));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblDescription"))->text(), QString::fromUtf8(c.description));
        // The version and path labels are checked only by how they begin.
        EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text().startsWith(QString::fromUtf8(c.build)));
        EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("lblPath"))->text().startsWith(QString::fromUtf8(c.path)));
        EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
        EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(), QString::fromUtf8(c.sysInfo));
    }
}

TEST_F(MainWindowTest, EmployeeLabelAndCount)
{
    MainWindow w(workspace);
    // The count label is padded with a space on each side and uses the singular for exactly one.
    w.showCurrentEmployee(QStringLiteral("Ann"), 12);
    EXPECT_EQ(w.employeeLabel()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(w.employeeCountLabel()->text(), QStringLiteral(" 12 employees "));
    w.showCurrentEmployee(QStringLiteral("Ann"), 1);
    EXPECT_EQ(w.employeeCountLabel()->text(), QStringLiteral(" 1 employee "));
    // A new employee without a name yet reads as the employee window shows it.
    w.showCurrentEmployee(QString(), 2);
    EXPECT_EQ(w.employeeLabel()->text(), QStringLiteral("(Unnamed employee)"));
    session.french = true;
    w.showCurrentEmployee(QString(), 2);
    EXPECT_EQ(w.employeeLabel()->text(), QString::fromUtf8("(Nouvel(le) employé(e))"));
    w.showCurrentEmployee(QString(), 0);
    EXPECT_TRUE(w.employeeLabel()->text().isEmpty());
    EXPECT_EQ(w.employeeCountLabel()->text(), QString::fromUtf8(" (Aucun employé) "));
}

TEST_F(MainWindowTest, EnterMovesToTheNextFieldExceptOnAButton)
{
    // The child widgets are parented to the stack-held form, which deletes them when the test
    // ends.
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* button = new QPushButton(QStringLiteral("OK"), &form);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    EnterAsTab::install(&form);
    form.show();
    // Focus changes only take effect in an active window, so the test waits for activation before
    // sending keys.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    // Return in a line edit moves focus to the next widget in tab order, as Tab would.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    button->setFocus();
    // On a push button Return is left to the button, so focus stays where it is.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(button->hasFocus());
}

} // namespace

namespace {

TEST(HelpWindowTest, ContentsAndKeywordSearchOfTheShippedHelp)
{
    test::GuiApp app;
    // Loads the help shipped with the program; on failure errorText is printed with the assertion.
    HelpWindow help(defaultHelpFile());
    ASSERT_TRUE(help.isLoaded()) << help.errorText().toStdString();
    EXPECT_TRUE(help.keywords().contains(QStringLiteral("per km rate")));
    // showSearch filters the keyword list by the typed text, and "reset rates" must come first for
    // "reset".
    help.showSearch(QStringLiteral("reset"));
    ASSERT_GT(help.keywordList()->count(), 0);
    EXPECT_EQ(help.keywordList()->item(0)->text(), QStringLiteral("reset rates"));
    // A word inside a keyword is found by its beginning only.
    help.showSearch(QStringLiteral("arated"));
    EXPECT_EQ(help.keywordList()->count(), 0);
    help.close();
}

TEST(HelpWindowTest, MissingHelpFileIsReported)
{
    test::GuiApp app;
    // A path that does not exist leaves the window unloaded with a non-empty error text.
    HelpWindow help(QStringLiteral("/nonexistent/index.html"));
    EXPECT_FALSE(help.isLoaded());
    EXPECT_FALSE(help.errorText().isEmpty());
}

} // namespace

namespace {

TEST_F(MainWindowTest, EveryMenuItemHasItsOwnAccessKeyInBothLanguages)
{
    // Each language builds a fresh window and reapplies its captions before checking.
    for (const bool french : {false, true}) {
        session.french = french;
        MainWindow w(workspace);
        fixLanguageMain(session, &w);
        // findChildren searches recursively, so submenus under the menu bar are covered as well.
        for (QMenu* menu : w.menuBar()->findChildren<QMenu*>()) {
            QSet<QChar> keys;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const QString text = a->text();
                // The access key is the character after the first '&'. It is compared in lower
                // case, so "&N" and "&n" clash within one menu.
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                ASSERT_GE(amp, 0) << text.toStdString();
                const QChar key = text.at(amp + 1).toLower();
                EXPECT_FALSE(keys.contains(key)) << text.toStdString();
                keys.insert(key);
            }
        }
    }
    // Leaves the session in English once both passes are done.
    session.french = false;
}

} // namespace
