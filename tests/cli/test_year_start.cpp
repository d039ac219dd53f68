// The start of a run in its taxation year: the year tables are believed only
// whole, a year without a table or a TaxYear setting that is not a year
// stops the run before anything is made, a skipped year is not made empty,
// and a home that cannot be written is named.

#include "support/testsupport.h"

#include "store/engines/connection.h"
#include "store/engines/dialect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::TempWorkspace;

// Folder holding the year tables shipped with the source, named PROV<year>.ini.
const QString kShipped = QStringLiteral(KILVARA_SOURCE_DIR "/data");

// A workspace for one run on files, or on the server when server is set and database carries its
// option. Each run passes the folder options, then the database option, then the command.
struct Folders {
    TempWorkspace ws;
    std::unique_ptr<kilvara::test::ScratchDatabase> server;
    QStringList database; // "--database URI" on the server
    ProcessResult run(const QStringList& rest, const QStringList& environment = {}) const
    {
        return runProgram(QStringList{"--data-dir", ws.dataDir(), "--settings-dir", ws.settingsDir()} + database + rest,
                          {}, environment);
    }
    // Every file under the folder with its contents' hash.
    QStringList files() const
    {
        QStringList all;
        // Directories are listed too. They cannot be read as files, so each gets the hash of no
        // bytes, but a new or removed folder still changes the list.
        QDirIterator it(ws.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            all << path + QLatin1Char(' ') + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        }
        // Sorting makes two snapshots comparable whatever order the iterator visits entries in.
        all.sort();
        return all;
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(ws.file(name));
        // The name is relative to the workspace, such as data/PROV2011.ini or settings/Kilvara
        // Auto.ini. A file that cannot be opened fails the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// The folders of a run on the data folder's files, then of one on a scratch
// database of the test server when KILVARA_TEST_PG names one.
std::vector<std::unique_ptr<Folders>> onFilesAndServer()
{
    // The file run always comes first. The server run, with its own workspace, is added only when
    // a test server is named.
    std::vector<std::unique_ptr<Folders>> runs;
    runs.push_back(std::make_unique<Folders>());
    if (!kilvara::test::testServerUri().isEmpty()) {
        auto& r = *runs.emplace_back(std::make_unique<Folders>());
        r.server = std::make_unique<kilvara::test::ScratchDatabase>();
        r.database = QStringList{"--database", r.server->uri()};
    }
    return runs;
}

QByteArray shippedTable(int year)
{
    // A year's shipped table, or empty bytes when the source has none for that year.
    QFile f(kShipped + QStringLiteral("/PROV%1.ini").arg(year));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(YearStart, AHostileYearTableIsRefusedByEveryCommandNamingFileAndLineAndNothingIsWritten)
{
    const QByteArray good = shippedTable(2011);
    // The first occurrence of `from` changed, and the line it stands on.
    const auto replaced = [&](const char* from, const char* to) {
        // Only the first occurrence is replaced, so exactly one line of the table changes.
        QByteArray t = good;
        return t.replace(t.indexOf(from), qsizetype(qstrlen(from)), to);
    };
    const auto line = [&](const char* text) {
        return QStringLiteral(" line %1").arg(good.left(good.indexOf(text)).count('\n') + 1);
    };
    const QString end = QStringLiteral(" line %1").arg(good.count('\n') + 1);
    struct Case {
        QByteArray table;
        QString where; // " line N", or empty for the whole file
        QString fault;
    };
    // An empty table is faulted as a whole, with no line. Every other case changes or adds one
    // thing: a province code, a comma decimal, a huge number, a negative rate, a missing rate, an
    // impossible date, or a date in another year.
    const std::vector<Case> cases{
        {QByteArray(), QString(), QStringLiteral("holds no section")},
        {replaced("[ProvON]", "[ProvXY]"), line("[ProvON]"), QStringLiteral("XY is not a province code")},
        {replaced("GSTRate=13\n", "GSTRate=13,5\n"), line("GSTRate=13\n"), QStringLiteral("GSTRate \"13,5\" is not a number")},
        {replaced("GSTRate=13\n", "GSTRate=1e308\n"), line("GSTRate=13\n"), QStringLiteral("is not a number")},
        {replaced("KmRate=0.24", "KmRate=-0.24"), line("KmRate=0.24"), QStringLiteral("KmRate \"-0.24\" is not a number")},
        {replaced("KmRate=0.24\n", ""), line("[Year]"), QStringLiteral("[Year] has no KmRate")},
        {good + "[ProvON from 2011-02-30]\nGSTRate=15\n", end, QStringLiteral("\"2011-02-30\" is not a date")},
        {good + "[ProvON from 2012-07-01]\nGSTRate=15\n", end, QStringLiteral("is dated outside 2011")},
    };
    const QString employees = QStringLiteral(KILVARA_SOURCE_DIR "/examples/employees.csv");
    for (const auto& each : onFilesAndServer()) {
        Folders& r = *each;
        const bool onServer = r.server != nullptr;
        ASSERT_EQ(r.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
        const QString list = r.run({"company", "list"}).out;
        const QString table = r.ws.dataDir() + QStringLiteral("/PROV2011.ini");
        const QString out = r.ws.file(QStringLiteral("out"));
        // calc, import, export and report all read the table, and all four must refuse it the same
        // way.
        const QList<QStringList> commands{
            {"calc", "--cost", "30000", "--prov", "ON", "--total-km", "30000", "--personal-km", "20000"},
            {"import", "--company", "1", "--type", "employees", "--key", "file-number", "--missing", "add", "--yes",
             employees},
            {"export", "--company", "1", "--out", out + ".csv", "--tables", "summary", "--year", "cur"},
            {"report", "--company", "1", "--report", "summary", "--year", "cur", "--pdf", out + ".pdf"},
        };
        for (const Case& c : cases) {
            QFile::remove(table);
            // The hostile table goes into the data folder as PROV2011.ini, the path every error
            // below must name.
            r.writeFile(QStringLiteral("data/PROV2011.ini"), c.table);
            // The snapshot is taken after the table is written, so only the command's own writes
            // could change it.
            const QStringList before = r.files();
            for (const QStringList& command : commands) {
                const ProcessResult p = r.run(command);
                const std::string what = (onServer ? "server: " : "files: ") + command.front().toStdString() + ": " +
                                         c.fault.toStdString() + ": " + p.err.toStdString();
                EXPECT_EQ(p.exitCode, 1) << what;
                EXPECT_TRUE(p.err.contains(table + c.where + QStringLiteral(": "))) << what;
                EXPECT_TRUE(p.err.contains(c.fault)) << what;
                // Nothing reaches standard output, not even calc's figures.
                EXPECT_TRUE(p.out.isEmpty()) << what << p.out.toStdString();
                EXPECT_EQ(r.files(), before) << what;
            }
        }
        // With the data folder's table removed, the listing matches the one taken before the
        // cases, so the refusals left the company as it was.
        QFile::remove(table);
        EXPECT_EQ(r.run({"company", "list"}).out, list);
    }
}

TEST(YearStart, ATaxYearSettingThatIsNotAYearIsRefusedNamingTheSettingsFile)
{
    // A trailing letter, plain letters, zero, five digits, nothing at all, and two years are each
    // refused, each in a fresh workspace.
    for (const char* text : {"2026x", "abc", "0", "99999", "", "2025,2026"}) {
        Folders r;
        // Written to the settings folder's Kilvara Auto.ini, which is the file the error must
        // name.
        r.writeFile(QStringLiteral("settings/Kilvara Auto.ini"), QByteArray("[Settings]\nTaxYear=") + text + "\n");
        const QStringList before = r.files();
        const ProcessResult p = r.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"});
        // Exit 2, as for a bad option, with no file made or changed.
        EXPECT_EQ(p.exitCode, 2) << text;
        EXPECT_TRUE(p.err.contains(r.ws.settingsDir() + QStringLiteral("/Kilvara Auto.ini"))) << p.err.toStdString();
        EXPECT_TRUE(p.err.contains(QStringLiteral(" is not a year"))) << p.err.toStdString();
        EXPECT_EQ(r.files(), before) << text;
    }
}

TEST(YearStart, AYearWithoutATableIsAUsageErrorAndNothingIsMadeForIt)
{
    // Years after and before the ones with tables, each tried with calc, a listing and an add.
    for (const char* year : {"2027", "2010", "2030", "1999"}) {
        for (const QStringList& command :
             {QStringList{"calc", "--cost", "30000"}, QStringList{"company", "list"},
              QStringList{"company", "add", "--name", "Demo Ltd", "--prov", "ON"}}) {
            Folders r;
            // The year before has settings: they are not taken over.
            r.writeFile(QStringLiteral("settings/Kilvara Auto (2026).ini"), "[Settings]\nLanguage=E\n");
            const QStringList before = r.files();
            const ProcessResult p = r.run(QStringList{"--tax-year", year} + command);
            const std::string what = std::string(year) + " " + command.join(' ').toStdString() + ": " + p.err.toStdString();
            EXPECT_EQ(p.exitCode, 2) << what;
            // The refusal is a single line naming the missing table, the data folder where one
            // could go, and the range 2011-2026.
            EXPECT_EQ(p.err.count(QLatin1Char('\n')), 1) << what;
            EXPECT_TRUE(p.err.contains(QStringLiteral("PROV%1.ini").arg(QLatin1String(year)))) << what;
            EXPECT_TRUE(p.err.contains(r.ws.dataDir())) << what;
            EXPECT_TRUE(p.err.contains(QStringLiteral("2011-2026"))) << what;
            // The workspace gains no file or folder, settings included.
            EXPECT_EQ(r.files(), before) << what;
        }
    }
    // A table put into the data folder makes the year.
    Folders r;
    QByteArray table = shippedTable(2026);
    // The 2026 table with each "2026-" date rewritten for 2030, so its dated sections fall inside
    // the year.
    r.writeFile(QStringLiteral("data/PROV2030.ini"), table.replace("2026-", "2030-"));
    const ProcessResult p = r.run({"--tax-year", "2030", "company", "list"});
    EXPECT_EQ(p.exitCode, 0) << p.err.toStdString();
}

TEST(YearStart, ASkippedYearIsNotMadeEmptyAndTheLatestYearIsNamed)
{
    for (const auto& each : onFilesAndServer()) {
        Folders& r = *each;
        const bool onServer = r.server != nullptr;
        // Whether a year's database exists: on the server by its location for that year, or in the
        // data folder as Klv<year>.mdb.
        const auto exists = [&](int year) {
            return kilvara::store::Connection::exists(
                onServer ? kilvara::store::serverLocation(r.server->uri(), year)
                         : r.ws.dataDir() + QStringLiteral("/Klv%1.mdb").arg(year));
        };
        ASSERT_EQ(r.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
        struct Case {
            const char* year;
            QStringList command;
        };
        // Only 2011 exists, so asking for 2013 or 2015 with a listing, an add or a report skips at
        // least 2012.
        const Case cases[] = {
            {"2013", {"company", "list"}},
            {"2013", {"company", "add", "--name", "Other Ltd", "--prov", "ON"}},
            {"2015", {"company", "list"}},
            {"2013", {"report", "--company", "1", "--report", "summary", "--year", "cur", "--pdf", r.ws.file("r.pdf")}},
        };
        for (const Case& c : cases) {
            const ProcessResult p = r.run(QStringList{"--tax-year", c.year} + c.command);
            const std::string what = (onServer ? "server: " : "files: ") + c.command.join(' ').toStdString() + ": " +
                                     p.err.toStdString();
            // Each run exits 1, names 2011 as the latest year, advises starting in 2012, and makes
            // no database for any year from 2012 to 2015.
            EXPECT_EQ(p.exitCode, 1) << what;
            EXPECT_TRUE(p.err.contains(QStringLiteral("the latest is that of 2011"))) << what;
            EXPECT_TRUE(p.err.contains(QStringLiteral("start Kilvara Auto in 2012"))) << what;
            for (int y = 2012; y <= 2015; ++y)
                EXPECT_FALSE(exists(y)) << what << y;
        }
        // One year at a time goes.
        EXPECT_EQ(r.run({"--tax-year", "2012", "roll-forward", "--bring-planning", "--yes"}).exitCode, 0);
        // Once 2012 has been brought forward from 2011, 2013 can be brought from 2012, and it
        // lists the company carried through both years.
        const ProcessResult p = r.run({"--tax-year", "2013", "roll-forward", "--bring-planning", "--yes"});
        EXPECT_EQ(p.exitCode, 0) << p.err.toStdString();
        EXPECT_TRUE(r.run({"--tax-year", "2013", "company", "list"}).out.contains(QStringLiteral("Demo Ltd")));
    }
}

TEST(YearStart, AHomeThatCannotBeWrittenStillCalculatesAndNamesTheFolders)
{
    QTemporaryDir dir;
    // A regular file used as a home, so no folder can be made beneath it.
    const QString file = dir.filePath(QStringLiteral("a-file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList calc{"calc", "--cost", "30000", "--prov", "ON", "--total-km", "30000", "--personal-km", "20000"};
    struct Case {
        QStringList environment;
        QString folder; // the data folder that cannot be made
    };
    // With HOME pointing at the file, the data folder would be under its .local/share; with
    // XDG_DATA_HOME pointing at it, the data folder would be directly inside it.
    const Case cases[] = {
        {{"HOME=" + file, "XDG_DATA_HOME"}, file + QStringLiteral("/.local/share/kilvara-auto")},
        {{"XDG_DATA_HOME=" + file}, file + QStringLiteral("/kilvara-auto")},
    };
    for (const Case& c : cases) {
        // Settings go to a real folder, so only the data folder fails.
        const QStringList environment =
            c.environment + QStringList{"KILVARA_DATA_DIR", "KILVARA_SETTINGS_DIR=" + dir.filePath(QStringLiteral("settings"))};
        // calc exits 0 with its figures even though no data folder can be made, while the listing
        // needs one and exits 1, naming it.
        const ProcessResult figures = runProgram(calc, {}, environment);
        EXPECT_EQ(figures.exitCode, 0) << figures.err.toStdString();
        EXPECT_TRUE(figures.out.contains(QStringLiteral("Taxable benefit"))) << figures.out.toStdString();
        const ProcessResult list = runProgram({"company", "list"}, {}, environment);
        EXPECT_EQ(list.exitCode, 1);
        EXPECT_TRUE(list.err.contains(QStringLiteral("The data folder %1 cannot be made").arg(c.folder)))
            << list.err.toStdString();
    }
    // Settings that cannot be saved are told once.
    for (const QStringList& environment :
         {QStringList{"XDG_CONFIG_HOME=" + file, "KILVARA_SETTINGS_DIR"}, QStringList{"KILVARA_SETTINGS_DIR=" + file + "/x"}}) {
        // Either the configuration home or the settings folder lies under the file. The add still
        // succeeds with its own data folder, and the failure to save settings is reported exactly
        // once, naming the file's path.
        const ProcessResult p = runProgram({"--data-dir", dir.filePath(QStringLiteral("data")), "company", "add",
                                            "--name", "Demo Ltd", "--prov", "ON"},
                                           {}, environment);
        EXPECT_EQ(p.exitCode, 0) << p.err.toStdString();
        EXPECT_EQ(p.err.count(QStringLiteral("Settings cannot be saved: the folder ")), 1) << p.err.toStdString();
        EXPECT_TRUE(p.err.contains(file)) << p.err.toStdString();
    }
}

TEST(YearStart, LastYearsSettingsThatCannotBeReadAreToldOnce)
{
    Folders r;
    // A directory with the 2025 settings file's name, which cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(r.ws.settingsDir() + QStringLiteral("/Kilvara Auto (2025).ini")));
    // Starting 2026 still adds the company, and warns exactly once, naming that path.
    const ProcessResult p = r.run({"--tax-year", "2026", "company", "add", "--name", "Demo Ltd", "--prov", "ON"});
    EXPECT_EQ(p.exitCode, 0) << p.err.toStdString();
    EXPECT_EQ(p.err.count(QStringLiteral("cannot be read")), 1) << p.err.toStdString();
    EXPECT_TRUE(p.err.contains(r.ws.settingsDir() + QStringLiteral("/Kilvara Auto (2025).ini"))) << p.err.toStdString();
}

} // namespace
