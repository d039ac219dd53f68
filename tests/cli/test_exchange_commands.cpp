// kilvara-auto import and export: the first tour with the example files,
// a refused file that leaves the database as it was, and the file guards.

#include "support/testsupport.h"

#include "store/engines/connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::TempWorkspace;

// Combines a temporary workspace with the environment its runs get. run() adds the folder options
// to each argument list. The helpers hash the year database file and build the import of the
// example employees.
struct Tour {
    TempWorkspace ws;
    QStringList environment; // the locale of the runs
    ProcessResult run(QStringList args)
    {
        // Each prepend goes to the front, so the four are written in reverse: the list starts
        // --data-dir D --settings-dir S.
        args.prepend(ws.settingsDir());
        args.prepend(QStringLiteral("--settings-dir"));
        args.prepend(ws.dataDir());
        args.prepend(QStringLiteral("--data-dir"));
        return runProgram(args, {}, environment);
    }
    // A SHA-256 of the whole Klv2011.mdb file, compared before and after a run to show that the
    // run left the database bytes unchanged.
    QByteArray databaseHash() const
    {
        QFile f(ws.dataDir() + QStringLiteral("/Klv2011.mdb"));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // The source folder macro is joined with the examples path as adjacent string literals.
    static QString example(const char* name) { return QStringLiteral(KILVARA_SOURCE_DIR "/examples/") + QLatin1String(name); }
    // Without yes the import only reports what it would do. With yes, --yes goes just before the
    // file name, which stays the last argument.
    QStringList importEmployees(bool yes)
    {
        QStringList a{"import", "--company", "Demo Ltd", "--type", "employees", "--key", "file-number",
                      "--missing", "add", example("employees.csv")};
        if (yes)
            a.insert(a.size() - 1, QStringLiteral("--yes"));
        return a;
    }
};

// Exports three tables for both years, six table-and-year pairs. Four have no rows and are named
// on stderr and left out. Only summary 2012 and employees 2012 are written, hence "2 tables".
TEST(ExchangeCommands, BothYearsLeaveOutTheTablesWithoutRowsAndNameThem)
{
    // An Ontario employee whose only vehicle comes in 2012: nothing in 2011,
    // and no Quebec employee in either year.
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    const QString employees = t.ws.file(QStringLiteral("e.csv"));
    const QString vehicles = t.ws.file(QStringLiteral("v.csv"));
    // The files are written as raw bytes with CRLF line ends, the vehicle's plan kilometres set
    // for its year of arrival.
    for (const auto& [path, text] : {std::pair{employees, "FILENUMBER,NAME,PROV\r\nE1,Ann,ON\r\n"},
                                     std::pair{vehicles, "FILENUMBER,SERIALNUMBER,COST,DATEAVAILABLE,TOTALKMPLAN,"
                                                         "PERSONALKMPLAN\r\nE1,S1,30000,2012-03-01,10000,5000\r\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_EQ(t.run({"import", "--company", "1", "--type", "employees", "--key", "file-number", "--missing", "add",
                     "--yes", employees}).exitCode, 0);
    const ProcessResult veh = t.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing",
                                     "add", "--calc-days-cur", "--calc-days-plan", "--yes", vehicles});
    ASSERT_EQ(veh.exitCode, 0) << veh.err.toStdString();

    const QString out = t.ws.file(QStringLiteral("out.csv"));
    const ProcessResult ex = t.run({"export", "--company", "1", "--out", out, "--tables", "summary,qst,employees",
                                    "--year", "both"});
    EXPECT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    const QString none = QStringLiteral(": No employees with vehicles match the criteria you have selected.");
    for (const char* left : {"summary 2011", "qst 2011", "qst 2012", "employees 2011"})
        EXPECT_TRUE(ex.err.contains(QStringLiteral("export: ") + QLatin1String(left) + none)) << left << ex.err.toStdString();
    EXPECT_FALSE(ex.err.contains(QStringLiteral("summary 2012"))) << ex.err.toStdString();
    EXPECT_TRUE(ex.out.contains(QStringLiteral("2 tables ("))) << ex.out.toStdString();

    // Nothing to write at all: no file, exit 1.
    const QString qstOnly = t.ws.file(QStringLiteral("qst.csv"));
    // qst alone has no rows in either year, so the export ends with exit 1 and creates no file.
    const ProcessResult qst = t.run({"export", "--company", "1", "--out", qstOnly, "--tables", "qst", "--year", "both"});
    EXPECT_EQ(qst.exitCode, 1);
    EXPECT_TRUE(qst.err.contains(QStringLiteral("export: qst 2012") + none)) << qst.err.toStdString();
    EXPECT_FALSE(QFile::exists(qstOnly));
}

// Takes the example files through a whole first tour from an empty data folder. It adds a company,
// dry-runs and then imports the employees, and imports the vehicles with days and taxes
// calculated. It then exports seven tables, checks that an existing file is refused without
// --overwrite, and checks that a write failure is not reported as a success.
TEST(ExchangeCommands, FirstTourFromAnEmptyDataFolder)
{
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON", "--average-cost-cur", "30000"}).exitCode, 0);

    // The dry run must report the four adds and still leave the database bytes as they were.
    const QByteArray before = t.databaseHash();
    const ProcessResult dry = t.run(t.importEmployees(false));
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral(" 4 employee records will be added"))) << dry.out.toStdString();
    EXPECT_EQ(t.databaseHash(), before);

    const ProcessResult emp = t.run(t.importEmployees(true));
    EXPECT_EQ(emp.exitCode, 0) << emp.err.toStdString();
    EXPECT_TRUE(emp.out.contains(QStringLiteral("Records imported:  4\nRecords added:  4"))) << emp.out.toStdString();

    const ProcessResult veh = t.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing",
                                     "add", "--calc-days-cur", "--calc-days-plan", "--calc-taxes", "--yes",
                                     Tour::example("vehicles.csv")});
    EXPECT_EQ(veh.exitCode, 0) << veh.err.toStdString();
    EXPECT_TRUE(veh.out.contains(QStringLiteral("Records imported:  5"))) << veh.out.toStdString();
    // The calculation options chosen are echoed on stderr.
    EXPECT_TRUE(veh.err.contains(QStringLiteral("Calculation Option - Taxes Yes"))) << veh.err.toStdString();

    const QString out = t.ws.file(QStringLiteral("payroll.csv"));
    // The company is named in lower case here, so the export finds it by name regardless of case.
    const QStringList exportArgs{"export", "--company", "demo ltd", "--out", out, "--tables",
                                 "summary,list,payperiod,gst,qst,employees,vehicles", "--year", "both"};
    const ProcessResult ex = t.run(exportArgs);
    EXPECT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    EXPECT_TRUE(ex.out.contains(QStringLiteral("Export of data is complete."))) << ex.out.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\"Automobile Taxable Benefits Summary (2011)\"\r\n"));
    EXPECT_EQ(bytes.count("\"COMPANY TOTALS:\""), 8);

    // An existing file is replaced only when asked.
    const ProcessResult again = t.run(exportArgs);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--overwrite"))) << again.err.toStdString();
    EXPECT_EQ(t.run(QStringList(exportArgs) << QStringLiteral("--overwrite")).exitCode, 0);

    // A file that cannot be written is a failure, not a completed export.
    QStringList unwritable = exportArgs;
    // Index 4 is the value after --out, pointed into a folder that does not exist.
    unwritable[4] = t.ws.file(QStringLiteral("no-such-folder/payroll.csv"));
    const ProcessResult lost = t.run(unwritable);
    EXPECT_EQ(lost.exitCode, 1);
    // The failure is reported under the report routine's label, with exit code 1.
    EXPECT_TRUE(lost.err.contains(QStringLiteral("PrintReports.ExportTBSummaryReport"))) << lost.err.toStdString();
}

// Refused imports must leave the database as it was. With no company yet, the import stops with
// exit 1. A vehicle file with an employee heading and a ragged employee file are each refused with
// exit 1, and the hash still matches afterwards.
TEST(ExchangeCommands, ARefusedFileLeavesTheDatabaseAsItWas)
{
    Tour t;
    const ProcessResult noCompany = t.run(t.importEmployees(true));
    EXPECT_EQ(noCompany.exitCode, 1);
    EXPECT_TRUE(noCompany.err.contains(QStringLiteral("You need a company in this database in order to import data.")))
        << noCompany.err.toStdString();
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run(t.importEmployees(true)).exitCode, 0);
    // The hash is taken after the employees are in, so both refused files below must leave that
    // state.
    const QByteArray before = t.databaseHash();
    const ProcessResult r = t.run({"import", "--company", "Demo Ltd", "--type", "vehicles", "--key", "serial",
                                   "--missing", "add", "--yes", QStringLiteral(KILVARA_TEST_DATA "/exchange/ragged.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Invalid Heading: The heading PROV is not valid for a VEHICLE import file"))) << r.err.toStdString();
    const ProcessResult ragged = t.run({"import", "--company", "Demo Ltd", "--type", "employees", "--key", "file-number",
                                        "--missing", "add", "--yes", QStringLiteral(KILVARA_TEST_DATA "/exchange/ragged.csv")});
    EXPECT_EQ(ragged.exitCode, 1);
    EXPECT_TRUE(ragged.err.contains(QStringLiteral("(The file is 'ragged'.) Line 2"))) << ragged.err.toStdString();
    EXPECT_EQ(t.databaseHash(), before);

    // Vehicles keyed by file number exit 2, where a missing file with the serial key exits 1 in a
    // later test.
    EXPECT_EQ(t.run({"import", "--company", "Demo Ltd", "--type", "vehicles", "--key", "file-number", "--missing", "add",
                     "x.csv"}).exitCode, 2);
    // An unknown company name exits 1.
    EXPECT_EQ(t.run({"import", "--company", "Nobody Inc", "--type", "employees", "--key", "name", "--missing", "skip",
                     Tour::example("employees.csv")}).exitCode, 1);
}

// French Canada as a user there has it: the locale is generated for the run
// from the system's locale sources (the "locales" package, which
// scripts/setup.sh installs), so the C library follows it too. Empty when it
// cannot be generated.
QString frenchCanadaLocales()
{
    // Both statics live for the whole test program, so localedef runs at most once and the
    // generated locale stays on disk for each test that calls this.
    static QTemporaryDir folder;
    static const bool made = QProcess::execute(QStringLiteral("localedef"),
                                               {"-i", "fr_CA", "-f", "UTF-8", folder.filePath("fr_CA.UTF-8")}) == 0;
    return made ? folder.path() : QString();
}

TEST(ExchangeCommands, NumbersAndDatesFollowTheFrenchCanadianLocale)
{
    const QString locales = frenchCanadaLocales();
    ASSERT_FALSE(locales.isEmpty()) << "fr_CA.UTF-8 cannot be generated: install the locales package";
    Tour t;
    // LC_ALL and LANG name the locale and LOCPATH points at the folder just generated, so the
    // program's runs read French Canadian conventions.
    t.environment = {"LANG=fr_CA.UTF-8", "LC_ALL=fr_CA.UTF-8", "LOCPATH=" + locales};
    ASSERT_EQ(t.run({"company", "add", "--name", "Démo Ltée", "--prov", "QC"}).exitCode, 0);

    // Import: a quoted "1 250,50" is a number there, "1,250.50" is not.
    const auto file = [&](const char* name, const QByteArray& text) {
        const QString path = t.ws.file(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    // The quoted name holds a comma, which must stay inside its field; the amount uses a space for
    // grouping and a decimal comma.
    const QString employees = file("employes.csv", "FILENUMBER,NAME,TBINCLUDEDCUR\n"
                                                   "E1,\"C\xC3\xB4t\xC3\xA9, H\xC3\xA9l\xC3\xA8ne\",\"1 250,50\"\n");
    const ProcessResult emp = t.run({"import", "--company", "démo ltée", "--type", "employees", "--key",
                                     "file-number", "--missing", "add", "--yes", employees});
    EXPECT_EQ(emp.exitCode, 0) << emp.err.toStdString();
    const QString english = file("english.csv", "FILENUMBER,TBINCLUDEDCUR\nE1,\"1,250.50\"\n");
    const ProcessResult refused = t.run({"import", "--company", "1", "--type", "employees", "--key", "file-number",
                                         "--missing", "add", "--yes", english});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Line  2, column  2 (TBINCLUDEDCUR) must be numeric.")))
        << refused.err.toStdString();
    // LEASED is given in French and comes back as No in the export below; the cost 22 500,75 comes
    // back rounded to 22 501.
    const QString vehicles = file("vehicules.csv", "FILENUMBER,SERIALNUMBER,DESCRIPTION,DATEAVAILABLE,LEASED,COSTTYPE,"
                                                   "COST,TOTALKMCUR,PERSONALKMCUR\n"
                                                   "E1,S1,Civic,2011-01-01,Non,C,\"22 500,75\",\"12 000\",\"8 000\"\n");
    const ProcessResult veh = t.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing",
                                     "add", "--yes", vehicles});
    EXPECT_EQ(veh.exitCode, 0) << veh.err.toStdString();

    // Export: numbers grouped with a no-break space beside the French dates.
    const QString out = t.ws.file(QStringLiteral("paie.csv"));
    const ProcessResult ex = t.run({"export", "--company", "1", "--out", out, "--tables", "list,payperiod", "--year", "cur"});
    EXPECT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll(); // Windows-1252: the no-break space is A0
    EXPECT_TRUE(bytes.contains("\"Civic\",\"S1\",\"No\",\"C\",\"22\xA0" "501\",")) << bytes.toStdString();
    // The French date sits next to 365 days and 12 000 km, grouped with the no-break space.
    EXPECT_TRUE(bytes.contains("\"1 janv. 2011\",\"\",\"365\",\"12\xA0" "000\",")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"C\xF4t\xE9, H\xE9l\xE8ne\",")) << bytes.toStdString();
    // Standby charge 5,400 and 8,000 personal km at the stored rate of 0,24:
    // a benefit of 7 320, 1 250 of it included to date.
    EXPECT_TRUE(bytes.contains(",\"7\xA0" "320\",\"1\xA0" "250\",")) << bytes.toStdString();
}

// Two companies whose names differ only in case both match "Demo Ltd". The import is refused with
// both numbers listed and the database unchanged, and the number 2 then selects one.
TEST(ExchangeCommands, ACompanyNameSharedByTwoCompaniesIsRefusedWithTheirNumbers)
{
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run({"company", "add", "--name", "demo ltd", "--prov", "QC"}).exitCode, 0);
    const QByteArray before = t.databaseHash();
    const ProcessResult r = t.run(t.importEmployees(true));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 companies are named \"Demo Ltd\"; give the number of the one meant: 1, 2")))
        << r.err.toStdString();
    EXPECT_EQ(t.databaseHash(), before);
    QStringList byNumber = t.importEmployees(true);
    // Index 2 is the value after --company.
    byNumber[2] = QStringLiteral("2");
    EXPECT_EQ(t.run(byNumber).exitCode, 0);
}

// A database file that holds a table the program does not know must be refused with a message
// meant for a terminal, with no dialogue wording, and left byte for byte as it was.
TEST(ExchangeCommands, AnotherProgramsDatabaseIsRefusedInTerminalWords)
{
    Tour t;
    QDir().mkpath(t.ws.dataDir());
    {
        kilvara::store::Connection::create(t.ws.dataDir() + QStringLiteral("/Klv2011.mdb"));
        kilvara::store::Connection c;
        c.open(t.ws.dataDir() + QStringLiteral("/Klv2011.mdb"), kilvara::store::Connection::Mode::Private);
        c.execute(QStringLiteral("CREATE TABLE Ledger (Amount INTEGER)"));
    }
    const QByteArray before = t.databaseHash();
    const ProcessResult r = t.run({"company", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is not a Kilvara Auto database: it holds tables of another program (Ledger)")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Select OK"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Cancel"))) << r.err.toStdString();
    EXPECT_EQ(t.databaseHash(), before);
}

// The two commands that write a file for the user, each told to replace it.
QStringList writeTo(const QString& command, const QString& path)
{
    if (command == u"export")
        return {"export", "--company", "1", "--out", path, "--tables", "summary", "--year", "cur", "--overwrite"};
    return {"report", "--company", "1", "--report", "summary", "--year", "cur", "--pdf", path, "--overwrite"};
}

void demoCompanyWithVehicles(Tour& t)
{
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run(t.importEmployees(true)).exitCode, 0);
    ASSERT_EQ(t.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing", "add",
                     "--calc-days-cur", "--yes", Tour::example("vehicles.csv")}).exitCode, 0);
}

// A missing or unreadable file gives an empty array.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat does not follow a link, so a symbolic link reports S_IFLNK rather than its target's kind;
// 0 means nothing is at the path.
mode_t kindAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Each output path is a link or a device node. Both commands must exit 1 and name the path and its
// kind. The path must stay what it was: the linked file keeps its text and the dangling link's
// target is never created.
TEST(ExchangeCommands, OutputsAreNeverWrittenThroughLinksNorOntoDevices)
{
    Tour t;
    demoCompanyWithVehicles(t);
    // Links another user planted where the output goes: to a file of the
    // user's, and to a name where nothing is yet.
    const QString victim = t.ws.file(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    ASSERT_TRUE(QFile::link(victim, t.ws.file(QStringLiteral("link.out"))));
    ASSERT_TRUE(QFile::link(t.ws.file(QStringLiteral("created.out")), t.ws.file(QStringLiteral("dangling.out"))));
    struct Case {
        const char* name;
        const char* says;
        mode_t kind;
    };
    std::vector<Case> cases{{"link.out", "is a symbolic link", S_IFLNK}, {"dangling.out", "is a symbolic link", S_IFLNK}};
    // A device node as /dev/null is; only root may make one.
    const QString device = t.ws.file(QStringLiteral("device.out"));
    // Without root mknod fails, and the device case is simply not added.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"device.out", "is a character device, not a regular file", S_IFCHR});
    for (const QString command : {"export", "report"}) {
        for (const Case& c : cases) {
            const QString path = t.ws.file(QLatin1String(c.name));
            const ProcessResult r = t.run(writeTo(command, path));
            EXPECT_EQ(r.exitCode, 1) << command.toStdString() << " " << c.name;
            EXPECT_TRUE(r.err.contains(QStringLiteral("'%1' %2").arg(path, QLatin1String(c.says))))
                << command.toStdString() << " " << r.err.toStdString();
            EXPECT_EQ(kindAt(path), c.kind) << command.toStdString() << " " << c.name;
        }
    }
    EXPECT_EQ(contentsOf(victim), "the user's own file");
    EXPECT_FALSE(QFileInfo::exists(t.ws.file(QStringLiteral("created.out"))));
}

// A folder that takes no new file while its files stay writable: without
// write permission, or for root (whom permissions do not stop) immutable.
class ClosedFolder {
public:
    // closed() is false when the folder could not be closed, and the test that uses it then skips.
    explicit ClosedFolder(const QString& path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_closed = ::chmod(m_path.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The comma operator first sets the immutable bit in flags and then writes them back; all
        // three calls must succeed for m_closed to be true.
        m_closed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes the constructor: mode 0755 for a non-root user, the immutable bit cleared for root.
    // Without this the workspace folder could not take files again.
    ~ClosedFolder()
    {
        if (::geteuid() != 0) {
            ::chmod(m_path.constData(), 0755);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool closed() const { return m_closed; }

private:
    QByteArray m_path;
    bool m_closed = false;
};

// An existing file in a folder that takes no new file must be refused with exit 1, its contents
// kept and no other file left behind.
TEST(ExchangeCommands, AFolderThatTakesNoNewFileIsRefusedAndItsFileKept)
{
    Tour t;
    demoCompanyWithVehicles(t);
    const QString folder = t.ws.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString command : {"export", "report"}) {
        const QString path = folder + QStringLiteral("/last.") + command;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("last month's");
        }
        ProcessResult r;
        {
            // The folder opens again when closed goes out of scope, before the checks and before
            // the next command writes its own starting file.
            const ClosedFolder closed(folder);
            if (!closed.closed())
                GTEST_SKIP() << "the folder cannot be closed to new files here";
            r = t.run(writeTo(command, path));
        }
        EXPECT_EQ(r.exitCode, 1) << command.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the folder '%1' takes no new file").arg(folder)))
            << command.toStdString() << " " << r.err.toStdString();
        EXPECT_EQ(contentsOf(path), "last month's") << command.toStdString();
        // The first command leaves last.export and the second adds last.report, so one and then
        // two files mean no stray file was created.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), command == u"export" ? 1 : 2);
    }
}

// The serial numbers of the company's vehicles, in the order written.
QStringList serials(const Tour& t)
{
    kilvara::store::Connection c;
    c.open(t.ws.dataDir() + QStringLiteral("/Klv2011.mdb"), kilvara::store::Connection::Mode::Shared);
    QSqlQuery q = c.select(QStringLiteral("SELECT SerialNumber FROM Vehicle ORDER BY VehicleNumber"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList importVehicles(const QString& path)
{
    return {"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing", "add", "--yes", path};
}

TEST(ExchangeCommands, ALineTheDatabaseRefusesStopsTheImportThereInTheEnginesWords)
{
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run(t.importEmployees(true)).exitCode, 0);
    {
        // A rule of the database, as another program may have left one.
        kilvara::store::Connection c;
        c.open(t.ws.dataDir() + QStringLiteral("/Klv2011.mdb"), kilvara::store::Connection::Mode::Shared);
        c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Vehicle WHEN NEW.SerialNumber = 'S3' "
                                 "BEGIN SELECT RAISE(ABORT, 'serial S3 is blocked'); END"));
    }
    const QString path = t.ws.file(QStringLiteral("v.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FILENUMBER,SERIALNUMBER,COST\nE-101,S1,100\nE-101,S2,100\nE-101,S3,100\nE-101,S4,100\n");
    }
    const ProcessResult r = t.run(importVehicles(path));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("serial S3 is blocked"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("duplicate values"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("stopped at line 4"))) << r.err.toStdString();
    EXPECT_EQ(serials(t), (QStringList{"S1", "S2"}));
}

TEST(ExchangeCommands, AMissingFileAndSkippedVehicleLinesAreNamed)
{
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run(t.importEmployees(true)).exitCode, 0);
    const QString gone = t.ws.file(QStringLiteral("gone.csv"));
    const ProcessResult missing = t.run(importVehicles(gone));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("The file '%1' does not exist.").arg(gone))) << missing.err.toStdString();

    const QString path = t.ws.file(QStringLiteral("v.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FILENUMBER,NAME,SERIALNUMBER\nE-101,,S1\nE-999,Nobody,S2\nE-101,,S3\n,Ghost,S4\n");
    }
    const ProcessResult r = t.run(importVehicles(path));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 vehicle line(s) skipped, no employee found by their FILENUMBER or "
                                              "NAME: line(s) 3, 5")))
        << r.err.toStdString();
    EXPECT_EQ(serials(t), (QStringList{"S1", "S3"}));
}

} // namespace
