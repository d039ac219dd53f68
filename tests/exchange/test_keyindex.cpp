#include "exchange/keyindex.h"

#include <gtest/gtest.h>

#include <QString>

namespace kilvara::exchange::testing {
namespace {

TEST(KeyIndex, FindsEveryRecordOfADigestInTheOrderAddedWhileTheTableGrows)
{
    // Two digests forced to share records among many others: each keeps its
    // records in order through every growth of the table, from its smallest
    // size and from a reserved one.
    for (const std::size_t reserved : {std::size_t(0), std::size_t(5000)}) {
        KeyIndex index;
        index.reserve(reserved);
        const std::uint32_t a = KeyIndex::digest(u"ABC", 7);
        const std::uint32_t b = KeyIndex::digest(u"ABC", 8);
        std::vector<std::int32_t> wantA, wantB;
        for (std::int32_t n = 1; n <= 5000; ++n) {
            if (n % 1000 == 1) {
                index.add(a, -n);
                wantA.push_back(-n);
            } else if (n % 1000 == 2) {
                index.add(b, -n);
                wantB.push_back(-n);
            } else {
                index.add(KeyIndex::digest(QString::number(n), 7), n);
            }
        }
        EXPECT_EQ(index.candidates(a), wantA) << reserved;
        EXPECT_EQ(index.candidates(b), wantB) << reserved;
        EXPECT_EQ(index.candidates(KeyIndex::digest(u"1234", 7)), std::vector<std::int32_t>{1234}) << reserved;
        EXPECT_TRUE(index.candidates(KeyIndex::digest(u"ABC", 9)).empty()) << reserved;
    }
}

TEST(KeyIndex, AReservedTableHoldsItsRecordsWithoutGrowing)
{
    KeyIndex index;
    index.reserve(300000);
    const std::size_t bytes = index.bytes();
    EXPECT_LE(bytes, 300000u * 10); // 8 bytes a slot, four slots in five used at most
    for (std::int32_t n = 0; n < 300000; ++n)
        index.add(KeyIndex::digest(QString::number(n), 0), n);
    EXPECT_EQ(index.bytes(), bytes);
    EXPECT_EQ(index.candidates(KeyIndex::digest(u"299999", 0)), std::vector<std::int32_t>{299999});
}

TEST(TextIndex, FindsTheFirstNumberOfATextAndNothingElse)
{
    TextIndex index;
    index.add(u"E1", 0);
    index.add(u"HÉLÈNE CÔTÉ", 1);
    index.add(u"E1", 2); // a second employee of the same file number
    index.add(u"", 3);
    for (int n = 0; n < 1000; ++n)
        index.add(QString::number(n), 10 + n);
    index.seal();
    EXPECT_EQ(index.find(u"E1"), 0);
    EXPECT_EQ(index.find(u"HÉLÈNE CÔTÉ"), 1);
    EXPECT_EQ(index.find(u""), 3);
    EXPECT_EQ(index.find(u"999"), 1009);
    EXPECT_FALSE(index.find(u"e1"));    // the caller gives the form it compares in
    EXPECT_FALSE(index.find(u"HÉLÈNE")); // a part of a text is not the text
    EXPECT_FALSE(index.contains(u"1000"));
    EXPECT_EQ(index.size(), 1004u);
}

} // namespace
} // namespace kilvara::exchange::testing
