// The placement operations of the print canvas.

#include "reportsfixture.h"

namespace kilvara::reports::testing {
namespace {

// This is registered during static initialisation so every test here runs with a GUI application.
// The returned pointer is never read.
[[maybe_unused]] const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

TEST(Canvas, NegativeAmountsHangTheirClosingParenthesisPastTheColumn)
{
    Drawing d;
    // printTextR right-aligns each text at x = 6.0 inches.
    d.canvas.printTextR(6.0, 1.0, QStringLiteral("1,234"));
    d.canvas.printTextR(6.0, 2.0, QStringLiteral("(1,234)"));
    d.canvas.printTextR(6.0, 3.0, QStringLiteral("Total)"));
    const auto& t = d.canvas.texts();
    EXPECT_NEAR(t[0].right(), 6.0, 1e-9);
    const double paren = measureTextWidth(t[1].font, QStringLiteral(")"));
    // A parenthesised amount ends one ")" past the column, so its digits line up with those of the
    // positive amount.
    EXPECT_NEAR(t[1].right(), 6.0 + paren, 1e-9);
    // Its digits end where the positive amount's digits end.
    EXPECT_NEAR(t[1].left + measureTextWidth(t[1].font, QStringLiteral("(1,234")), t[0].right(), 1e-9);
    EXPECT_NEAR(t[2].right(), 6.0, 1e-9); // not an amount
}

TEST(Canvas, UnderlinesTakeTheirLengthFromTheSampleAndDoubleRulesAre003Apart)
{
    Drawing d;
    Canvas& c = d.canvas;
    c.printTextR(5.0, 1.0, QStringLiteral("7"));
    // The underline's length comes from the sample "99,999", so it is the same under "7" as under
    // "123,456".
    c.underLine(5.0, 1.0, QStringLiteral("99,999"));
    c.printTextR(5.0, 2.0, QStringLiteral("123,456"));
    c.underLine(5.0, 2.0, QStringLiteral("99,999"));
    EXPECT_EQ(c.penWidth(), 1);
    c.underLineDbl(5.0, 3.0, QStringLiteral("99,999"));
    const auto& l = d.canvas.lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(l[0].x2 - l[0].x1, c.textWidth(QStringLiteral("99,999")), 1e-9);
    EXPECT_NEAR(l[1].x2 - l[1].x1, l[0].x2 - l[0].x1, 1e-9);
    EXPECT_NEAR(l[0].y1, 1.0 + c.lineHt(1), 1e-9);
    EXPECT_NEAR(l[3].y1 - l[2].y1, 0.03, 1e-9);
    EXPECT_EQ(l[2].penWidth, 3);
    c.printStandardLine(0, 0, 1, 0);
    EXPECT_EQ(c.penWidth(), 3);
}

TEST(Canvas, ArialResolvesToAFontWithArialMetrics)
{
    // Liberation Sans has Arial's widths: a 12-point "A" line is about 0.19
    // inch high and ten zeros 0.93 inch wide.
    const FontState f;
    // 12 points is 1/6 inch, and each zero is 0.5562 of the point size wide.
    EXPECT_NEAR(measureTextHeight(f, QStringLiteral("A")), 0.186, 0.01);
    EXPECT_NEAR(measureTextWidth(f, QStringLiteral("0000000000")), 10 * 0.5562 * 12 / 72, 0.005);
}

TEST(Canvas, InPutLineIsAtLeastTheWidthAsked)
{
    Drawing d;
    for (double w : {0.8, 1.0, 3.0}) {
        // The shortest run of underscores that is at least w wide; one character fewer falls
        // short.
        const QString line = inPutLine(d.canvas, w);
        EXPECT_GE(d.canvas.textWidth(line), w);
        EXPECT_LT(d.canvas.textWidth(line.mid(1)), w);
        EXPECT_EQ(line.count(QLatin1Char('_')), line.size());
    }
}

} // namespace
} // namespace kilvara::reports::testing
