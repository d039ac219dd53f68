/*
 * Checks the CSV layer from both ends. `parse` turns text into a Document whose records keep their
 * values, their source line number and an unclosed-quote flag, and `decode` picks an encoding from
 * raw bytes. On one file, `readFile`, `scanFile` and `RecordReader` must agree, and the
 * fingerprint `scanFile` returns must equal what `RecordReader::finish` hands back. On the writing
 * side, `formatLine` and `FileWriter` quote every field, and `FileWriter` only replaces its target
 * on commit. `fileError` names operating-system errors, and `spreadsheetText` guards text a
 * spreadsheet would run as a formula.
 */
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace kilvara::csv;

namespace {
// Copies the values of record i; at() throws on a bad index, so callers assert the record count
// first.
QStringList values(const Document& d, std::size_t i) { return d.records.at(i).values; }
} // namespace

TEST(Csv, CommonReadingRules)
{
    const Document d = parse(QStringLiteral("NAME,COST\r\n\"O'Brien, Pat\",\"1,250\"\n"
                                            "\"Say \"\"hi\"\"\", 7 \r\n\r\n"
                                            "\"quoted\",x\n"
                                            "last,line"));
    ASSERT_EQ(d.records.size(), 5u);
    EXPECT_EQ(values(d, 0), (QStringList{"NAME", "COST"}));
    EXPECT_EQ(values(d, 1), (QStringList{"O'Brien, Pat", "1,250"}));
    EXPECT_EQ(values(d, 2), (QStringList{"Say \"hi\"", " 7 "}));
    EXPECT_EQ(values(d, 3), (QStringList{"quoted", "x"}));
    EXPECT_EQ(d.records[3].line, 5);
    EXPECT_EQ(values(d, 4), (QStringList{"last", "line"}));
    EXPECT_EQ(d.records[4].line, 6);
    // lines holds every source line, the empty one included, without its line ending.
    EXPECT_EQ(d.lines.size(), 6);
    EXPECT_EQ(d.lines[0], QStringLiteral("NAME,COST"));
    for (const Record& r : d.records)
        EXPECT_FALSE(r.unclosedQuote) << r.line;
}

TEST(Csv, ALineEndEndsAValueEvenInsideQuotes)
{
    // Every record is one line: a quote left open is noted, never carried
    // into the next line, and no value holds a line break; other controls
    // are kept for the check to refuse.
    struct Case {
        const char* text;
        // records and unclosed run in step: unclosed[i] is the flag expected for records[i].
        std::vector<QStringList> records;
        std::vector<bool> unclosed;
    } cases[] = {
        {"F1,\"Adams\r\nF2,Baker\r\n", {{"F1", "Adams"}, {"F2", "Baker"}}, {true, false}},
        {"E1,\"Jo\nSmith\"\n", {{"E1", "Jo"}, {"Smith\""}}, {true, false}},
        {"a,\"b\rc,d", {{"a", "b"}, {"c", "d"}}, {true, false}},
        {"\"\"\"\n\"x\"\"\"", {{"\""}, {"x\""}}, {true, false}},
        {"a\tb,\"c\x0c\"\n", {{"a\tb", "c\x0c"}}, {false}},
    };
    // Traced for the second case: the quote opened before Jo is cut off by the newline, so the
    // first record is E1 and Jo with the flag set. On the next line the quote after Smith is not
    // at the start of a value, so it stays as a literal character. In the fourth case the doubled
    // quote gives one quote before the line ends unclosed.
    for (const auto& c : cases) {
        // fromLatin1 maps each byte to one character, so the form feed of the last case reaches
        // the parser unchanged.
        const Document d = parse(QString::fromLatin1(c.text));
        ASSERT_EQ(d.records.size(), c.records.size()) << c.text;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(d.records[i].values, c.records[i]) << c.text;
            EXPECT_EQ(d.records[i].unclosedQuote, c.unclosed[i]) << c.text;
            // No case has a blank line, so record i always comes from line i + 1.
            EXPECT_EQ(d.records[i].line, static_cast<int>(i) + 1) << c.text;
        }
    }
}

TEST(Csv, EmptyValuesAndRaggedRecordsAreKeptAsTheyAre)
{
    // The final newline ends the last line without adding an empty record, and the ragged third
    // record keeps its two values without padding.
    const Document d = parse(QStringLiteral("a,b,c\n1,,3\n1,2\n,,\n"));
    ASSERT_EQ(d.records.size(), 4u);
    EXPECT_EQ(values(d, 1), (QStringList{"1", "", "3"}));
    EXPECT_EQ(values(d, 2).size(), 2);
    EXPECT_EQ(values(d, 3), (QStringList{"", "", ""}));
}

TEST(Csv, EncodingIsDetected)
{
    Encoding e;
    // A leading UTF-8 byte-order mark is left out of the text and reported as Utf8WithBom.
    EXPECT_EQ(decode(QByteArray("\xEF\xBB\xBF" "Québec"), &e), QString::fromUtf8("Québec"));
    EXPECT_EQ(e, Encoding::Utf8WithBom);
    EXPECT_EQ(decode(QByteArray("Qu\xC3\xA9" "bec"), &e), QString::fromUtf8("Québec"));
    EXPECT_EQ(e, Encoding::Utf8);
    // Bytes that are not valid UTF-8 make the input read as Windows-1252, where the test expects
    // single bytes to give é and the euro sign.
    EXPECT_EQ(decode(QByteArray("Qu\xE9" "bec \x80"), &e), QString::fromUtf8("Québec €"));
    EXPECT_EQ(e, Encoding::Windows1252);
}

TEST(Csv, AFileReadPieceByPieceGivesWhatTheWholeFileGives)
{
    // Line ends astride the reader's pieces (64 KiB), byte-order marks inside
    // the file, and a byte that is not UTF-8 long after the start.
    const QByteArray filler(65534, 'x');
    // Traced for the third case: h and CRLF are 3 bytes, and 65530 filler bytes plus ,y bring the
    // count to 65535. So the CR sits on the last byte of the first 64 KiB piece and its LF on the
    // first byte of the next. The second case ends its CRLF exactly on that boundary, and the
    // fourth splits two lone CRs across it.
    const QByteArray cases[] = {
        "a,\"b, c\"\r\n\r\n\"d\"\"\",e\rf,\"g\nlast",
        "h\r\n" + filler.left(65529) + ",y\r\nz,1\r\n",
        "h\r\n" + filler.left(65530) + ",y\r\nz,1\r",
        "h\n" + filler.left(65533) + "\r\rz,1",
        "\xEF\xBB\xBF\xEF\xBB\xBF" "Qu\xC3\xA9" "bec,1\n\xEF\xBB\xBF" "x,2\n",
        "\xEF\xBB\xBF" "bad \xC3,1\n\xE2\x82\n",
        "Qu\xC3\xA9" "bec\n" + filler + "\n\xE9t\xE9,\x80\n",
    };
    QTemporaryDir dir;
    for (const QByteArray& bytes : cases) {
        const QString path = dir.filePath(QStringLiteral("f.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // readFile parses the whole file at once and serves as the reference; scanFile yields the
        // size, encoding and fingerprint that RecordReader is then given.
        const auto whole = readFile(path);
        const auto scanned = scanFile(path);
        ASSERT_TRUE(whole && scanned);
        EXPECT_EQ(scanned->encoding, whole->encoding) << bytes.left(40).toHex().constData();
        EXPECT_EQ(scanned->size, bytes.size());
        RecordReader reader(path, scanned->encoding);
        ASSERT_TRUE(reader.open());
        std::size_t i = 0;
        for (; reader.next(); ++i) {
            ASSERT_LT(i, whole->records.size());
            const Record& r = whole->records[i];
            QStringList read;
            // values() is read through its own size and value(j), one value at a time.
            for (qsizetype j = 0; j < reader.values().size(); ++j)
                read << reader.values().value(j);
            EXPECT_EQ(read, r.values) << r.line;
            EXPECT_EQ(reader.line(), r.line);
            EXPECT_EQ(reader.values().unclosedQuote(), r.unclosedQuote) << r.line;
        }
        EXPECT_EQ(i, whole->records.size());
        // After the last record, finish() must return a fingerprint equal to scanFile's, which is
        // how a read can tell that the file is still the one scanned.
        EXPECT_EQ(reader.finish(), scanned);
    }
}

TEST(Csv, AFingerprintTellsAChangedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    // Rewrites the one path with the given bytes and returns its fingerprint, so each call
    // compares contents under the same name.
    const auto fingerprint = [&](const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        return scanFile(path);
    };
    const auto first = fingerprint("a,b\n1,2\n");
    EXPECT_EQ(fingerprint("a,b\n1,2\n"), first);
    // A changed value, an added empty line and a dropped final newline each give a different
    // fingerprint.
    for (const char* other : {"a,b\n1,3\n", "a,b\n1,2\n\n", "a,b\n1,2"})
        EXPECT_NE(fingerprint(other), first) << other;
    QFile::remove(path);
    // A file that no longer exists gives no fingerprint.
    EXPECT_FALSE(scanFile(path));
}

TEST(Csv, WritingQuotesEveryFieldAndDoublesQuotes)
{
    // Every field is quoted even without a special character, an inner quote is doubled, an empty
    // QString becomes two quotes, and the line ends in CRLF.
    EXPECT_EQ(formatLine({QStringLiteral("a,b"), QStringLiteral("12\" wheels"), QString()}),
              QStringLiteral("\"a,b\",\"12\"\" wheels\",\"\"\r\n"));
    // What is written reads back the same.
    const QStringList fields{QStringLiteral("Say \"hi\""), QStringLiteral("x,y")};
    EXPECT_EQ(parse(formatLine(fields)).records.at(0).values, fields);
    // A line break in a stored text never breaks the written line.
    EXPECT_EQ(formatLine({QStringLiteral("Jo\r\nSmith")}), QStringLiteral("\"Jo  Smith\"\r\n"));
}

TEST(Csv, FileWriterWritesWindows1252WholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    {
        FileWriter first(path);
        ASSERT_TRUE(first.open(nullptr));
        ASSERT_TRUE(first.addLines({{QString::fromUtf8("Société €")}}, nullptr));
        // A character Windows-1252 cannot encode is written as a question mark, one per character.
        ASSERT_TRUE(first.addLines({{QString::fromUtf8("日本")}}, nullptr));
        ASSERT_TRUE(first.commit(nullptr));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, QByteArray("\"Soci\xE9t\xE9 \x80\"\r\n\"??\"\r\n"));
    f.close();
    {
        // A writer opened and fed but destroyed without commit must leave the earlier bytes and no
        // leftover working file in the folder.
        FileWriter unfinished(path);
        ASSERT_TRUE(unfinished.open(nullptr));
        ASSERT_TRUE(unfinished.addLines({{QStringLiteral("half")}}, nullptr));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written) << "a file not committed leaves the older one as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});

    FileError error;
    // A parent folder that does not exist makes open fail and fills error with number 76 and a
    // description that begins by naming the cause.
    FileWriter bad(dir.filePath(QStringLiteral("no/such/folder/x.csv")));
    EXPECT_FALSE(bad.open(&error));
    EXPECT_EQ(error.number, 76);
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("Path not found: '"))) << error.description.toStdString();
}

TEST(Csv, OperatingSystemErrorsAreNamed)
{
    // fileError maps an errno value to a number and to a description that quotes the path; the
    // wording and the number for each errno are pinned here.
    EXPECT_EQ(fileError(ENOSPC, QStringLiteral("/x/out.csv")).description, QStringLiteral("Disk full: '/x/out.csv'"));
    EXPECT_EQ(fileError(ENOSPC, {}).number, 61);
    EXPECT_EQ(fileError(EACCES, {}).number, 70);
    EXPECT_EQ(fileError(EROFS, {}).number, 75);
    EXPECT_EQ(fileError(ENOENT, {}).number, 76);
}

TEST(Csv, TextAFormulaWouldStartWithStartsWithAnApostrophe)
{
    // Traced: text starting with =, +, -, @, a tab or a CR gets an apostrophe in front. But -5,
    // +12 and -1,234 read as numbers in the English format and are kept. +1 555 0100 and -Roy do
    // not read as numbers and are prefixed. A sign inside the text, as in a=b, changes nothing.
    struct Case { const char* in; const char* out; } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"}, {"+1 555 0100", "'+1 555 0100"}, {"-Roy", "'-Roy"},
        {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"}, {"\rx", "'\rx"}, {"=1", "'=1"},
        {"-5", "-5"}, {"+12", "+12"}, {"-1,234", "-1,234"}, {"(1,250)", "(1,250)"}, {"Roy", "Roy"}, {"", ""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheetText(QString::fromUtf8(c.in), kilvara::NumberFormat::english()).toStdString(), c.out) << c.in;
}
