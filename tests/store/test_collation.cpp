/*
 * Tests how the database orders and compares Company names. Sorting ignores both case and accents.
 * Equality ignores case but keeps accented letters distinct.
 */
#include "storefixture.h"

#include "store/store.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

TEST(TextOrder, NamesSortAndMatchWithoutRegardToCaseAccentedLettersIncluded)
{
    StoreFixture f;
    RunStore s;
    ASSERT_TRUE(s.openDatabase());
    s.db().execute("INSERT INTO Company (Name1) VALUES ('Zeta Ltd'), ('École Ltée'), ('alpha inc'), "
                   "('ecole Ltd'), ('Émile Enr.'), ('Oakes'), ('O''Neil')");
    // Reopening rebuilds the company cursor, so it includes the rows inserted by the raw SQL.
    s.openDatabase(); // the company cursor again, over the new rows

    QStringList order;
    Recordset& rs = s.companyRs();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        order << QString::fromStdString(cStrX(rs.value("Name1")));
    // "ecole Ltd" comes before "École Ltée" because, with the accent ignored, d sorts before e.
    // The apostrophe in O'Neil sorts before a.
    EXPECT_EQ(order, (QStringList{"alpha inc", "ecole Ltd", "École Ltée", "Émile Enr.", "O'Neil", "Oakes",
                                  "Zeta Ltd"}));

    struct Case { const char* wanted; const char* found; } cases[] = {
        {"école ltée", "École Ltée"}, {"ÉCOLE LTÉE", "École Ltée"}, {"ECOLE LTD", "ecole Ltd"},
        {"ecole ltee", ""}, {"émile enr.", "Émile Enr."}, {"ZETA LTD", "Zeta Ltd"},
    };
    for (const Case& c : cases) {
        auto q = s.db().select("SELECT Name1 FROM Company WHERE Name1 = ?", {QString::fromUtf8(c.wanted)});
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        EXPECT_EQ(found.join(','), QString::fromUtf8(c.found)) << c.wanted;
    }
}
