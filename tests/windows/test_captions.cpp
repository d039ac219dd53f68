/*
 * Tests the caption tables that translate the windowed program's English texts to French, and the
 * fixers that apply them to live widgets. Lookups are checked against tables of English inputs and
 * expected French, where no value means the table must have no entry. The CaptionFix fixture
 * builds a form of captioned controls; fixLanguageCaptions and fixLanguageToolBar then run under a
 * session that is French or English, and the texts are read back.
 */
#include "settings/captions.h"
#include "windows/captionfix.h"
#include "core/session.h"
#include "guitest.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

// french holds std::nullopt when the lookup must find nothing, and "" when it finds an entry whose
// French is empty; the two are told apart.
struct Lookup {
    const char* english;
    std::optional<const char*> french;
};

TEST(Captions, ControlLookupIgnoresCaseButNotSpaces)
{
    // Case differences still match ("NAME"), but a leading or trailing space finds nothing; "\r\n"
    // in the English matches and the French answers with "\n"; the year in a caption carries into
    // the French, and the French of "Calculate &Tax" has no "&".
    const Lookup cases[] = {
        {"Name", "Nom"},
        {"NAME", "Nom"},
        {"name ", std::nullopt},
        {" Name", std::nullopt},
        {"Open Windows", ""},
        {"open windows", ""},
        {"Pay periods to date (2011)", "Périodes de paie à date (2011)"},
        {"Average cost (2012)", "Coût moyen (2012)"},
        {"Average cost (2013)", "Coût moyen (2013)"}, // the planning year of a run of 2012
        {"Current year\r\n2011", "L'année courante\n2011"},
        {"Planning year\n2012", "L'année prochaine\n2012"},
        {"Calculate &Tax", "Calculer les taxes"},
        {"Postal code", "Code postal"},
        {"Auto dealership or leasing business", "Concessionnaire automobile"},
        {"Monthly payment", "Paiement mensuel"},
        {"Lease cost", "Coût de location"},
        {"Something else", std::nullopt},
    };
    for (const Lookup& c : cases) {
        const auto fr = captions::controlCaptionFrench(QString::fromUtf8(c.english));
        // ASSERT stops at the first case whose presence is wrong, so the values are compared only
        // when both sides have one.
        ASSERT_EQ(fr.has_value(), c.french.has_value()) << c.english;
        if (fr) {
            EXPECT_EQ(*fr, QString::fromUtf8(*c.french)) << c.english;
        }
    }
}

TEST(Captions, ToolTipsAndWindowCaptions)
{
    // Tool tip lookup ignores case and gives the shortcut its own case; "Next (Ctrl+>)" comes back
    // without its shortcut, and a trailing space finds nothing.
    EXPECT_EQ(captions::toolTipFrench(QStringLiteral("companies (alt+c)")), QStringLiteral("Compagnies (Alt+C)"));
    EXPECT_EQ(captions::toolTipFrench(QStringLiteral("Next (Ctrl+>)")), QStringLiteral("Suivant"));
    EXPECT_FALSE(captions::toolTipFrench(QStringLiteral("Companies ")));

    EXPECT_EQ(captions::windowCaptionFrench(QStringLiteral("Company Information"), {}), QStringLiteral("Compagnies"));
    // The employee's name after " - " is kept only when it matches the name passed; only the
    // English prefix is translated.
    EXPECT_EQ(captions::windowCaptionFrench(QStringLiteral("Vehicle Information - Anne Roy"), QStringLiteral("Anne Roy")),
              QString::fromUtf8("Véhicules - Anne Roy"));
    // Another employee's name in the caption: left as it is.
    EXPECT_FALSE(captions::windowCaptionFrench(QStringLiteral("Vehicle Information - Anne Roy"), QStringLiteral("Luc Roy")));
}

TEST(Captions, MenuTableCoversEveryItemOnce)
{
    QStringList names;
    for (const auto& m : captions::menuCaptions())
        names << QLatin1String(m.item);
    // removeDuplicates returns how many it removed, so 0 means each of the 34 item names appears
    // once.
    EXPECT_EQ(names.size(), 34);
    EXPECT_EQ(names.removeDuplicates(), 0);
    // Lookup is by item name, in either language.
    EXPECT_EQ(captions::menuFrench(QStringLiteral("mnuHelp")), QStringLiteral("&?"));
    EXPECT_EQ(captions::menuEnglish(QStringLiteral("mnuHelpAbout")), QStringLiteral("&About "));
}

class CaptionFix : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setWindowTitle(QStringLiteral("Employee Information"));
        // The widgets are parented to form, which deletes them; the raw pointers only read them
        // back.
        label = new QLabel(QStringLiteral("employee NAME"), &form);
        spaced = new QLabel(QStringLiteral("Department "), &form);
        frame = new QGroupBox(QStringLiteral("Federal"), &form);
        check = new QCheckBox(QStringLiteral("Salesperson"), &form);
        button = new QPushButton(QStringLiteral("Calculate &Tax"), &form);
        toolButton = new QToolButton(&form);
        toolButton->setText(QStringLiteral("Name"));
    }

    // Members are built in declaration order, so the application exists before form, a QWidget, is
    // constructed.
    test::GuiApp app;
    QWidget form;
    QLabel* label;
    QLabel* spaced;
    QGroupBox* frame;
    QCheckBox* check;
    QPushButton* button;
    QToolButton* toolButton;
    ScriptedInteraction ui;
};

TEST_F(CaptionFix, FrenchTranslatesCaptionedControls)
{
    Session session;
    SessionScope scope(session, ui, true);
    fixLanguageCaptions(session, &form, QString());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Employés"));
    EXPECT_EQ(label->text(), QString::fromUtf8("Nom de l'employé(e)"));
    EXPECT_EQ(spaced->text(), QStringLiteral("Department "));
    EXPECT_EQ(frame->title(), QString::fromUtf8("Fédéral"));
    EXPECT_EQ(check->text(), QStringLiteral("Vendeur ou agent de location"));
    EXPECT_EQ(button->text(), QStringLiteral("Calculer les taxes"));
    EXPECT_EQ(toolButton->text(), QStringLiteral("Name")); // not a captioned control
}

TEST_F(CaptionFix, EnglishLeavesEverything)
{
    Session session;
    SessionScope scope(session, ui, false);
    // The third argument of SessionScope picks French; false leaves every caption and tool tip in
    // English.
    QToolBar bar;
    bar.addAction(QStringLiteral("x"))->setToolTip(QStringLiteral("Save (Ctrl+S)"));
    fixLanguageCaptions(session, &form, QString());
    fixLanguageToolBar(session, &bar);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Employee Information"));
    EXPECT_EQ(label->text(), QStringLiteral("employee NAME"));
    EXPECT_EQ(bar.actions().front()->toolTip(), QStringLiteral("Save (Ctrl+S)"));
}

TEST_F(CaptionFix, FrenchToolTips)
{
    Session session;
    SessionScope scope(session, ui, true);
    QToolBar bar;
    bar.addAction(QStringLiteral("a"))->setToolTip(QStringLiteral("Save (Ctrl+S)"));
    // A tip the table doesn't know stays as it is.
    bar.addAction(QStringLiteral("b"))->setToolTip(QStringLiteral("Unknown tip"));
    fixLanguageToolBar(session, &bar);
    EXPECT_EQ(bar.actions()[0]->toolTip(), QStringLiteral("Enregistrer (Ctrl+S)"));
    EXPECT_EQ(bar.actions()[1]->toolTip(), QStringLiteral("Unknown tip"));
}

} // namespace
