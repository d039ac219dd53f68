#include "importapply.h"

#include "keyindex.h"

#include "store/schema/rowmapping.h"
#include "store/queries/importwrites.h"
#include "store/queries/reportquery.h"

#include "engine/days.h"
#include "engine/provinces.h"
#include "engine/salestax.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/text.h"
#include "store/engines/engineerror.h"
#include "store/schema/storedvalue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

namespace kilvara::exchange {

namespace {

// How long an import waits for another user's write (another import of a
// large file) to finish before it gives up, in milliseconds.
constexpr int kWaitForOtherWriters = 120000;

// A value the database cannot hold in its field.
struct LineError {
    int number;
    std::string description;
};

struct Assignment {
    std::size_t column; // of the plan
    Value value;
};

// One line of the file, ready to be written.
struct PreparedLine {
    QString key;
    QString linkName;
    QString linkFileNumber;
    std::vector<Assignment> assignments;
    bool notSalesperson = false; // it made the employee a salesperson; it does not
};

// The line's values by column: the link values, the key and the program's
// value of every field the line gives. Without `salespersons` (a company
// that is not a dealership) a line makes no employee a salesperson.
void prepare(const ImportPlan& plan, bool salespersons, const csv::LineValues& values, PreparedLine& p)
{
    p.notSalesperson = false;
    p.key.clear();
    p.linkName.clear();
    p.linkFileNumber.clear();
    p.assignments.clear();
    for (std::size_t j = 0; j < plan.columns.size(); ++j) {
        const ImportColumn& c = plan.columns[j];
        const QStringView v = values[static_cast<qsizetype>(j)].trimmed();
        if (c.role == ImportColumn::Role::Ignored || v.isEmpty())
            continue;
        if (c.role == ImportColumn::Role::LinkName) {
            p.linkName = v.toString();
            continue;
        }
        if (c.role == ImportColumn::Role::LinkFileNumber) {
            p.linkFileNumber = v.toString();
            continue;
        }
        if (c.heading == plan.keyField)
            p.key = v.toString();
        auto value = importValue(*c.field, v, plan.numbers);
        if (!value)
            throw LineError{6, "Overflow"}; // the check lets no such value through
        if (!salespersons && c.heading == QLatin1String("SALESPERSON") && std::get<bool>(*value)) {
            // Only an employee of a dealership can be a salesperson.
            value = false;
            p.notSalesperson = true;
        }
        p.assignments.push_back({j, std::move(*value)});
    }
}

// The key in the form it is compared in: without regard to case.
QString keyForm(const QString& key)
{
    return key.toUpper();
}

// What a vehicle line takes of the employee it links to.
struct Owner {
    qint32 number = 0;
    bool salesperson = false;
    std::uint16_t prov = 0; // of Importer::m_provinces
};

class Importer {
public:
    Importer(const Session& session, store::Connection& db, const Company& company, const ImportPlan& plan,
             const CalcChoices& calc, const YearTables& tables, const ImportProgress& progress)
        : m_session(session), m_db(db), m_writer(db), m_company(company), m_plan(plan), m_calc(calc), m_tables(tables),
          m_progress(progress),
          m_vehicles(plan.request.type == DataType::Vehicles),
          m_layout(*store::layoutOf(m_vehicles ? QStringLiteral("Vehicle") : QStringLiteral("Employee")))
    {
        for (const ImportColumn& c : plan.columns)
            m_positions.push_back(c.field ? store::fieldPosition(m_vehicles ? "Vehicle" : "Employee", c.field->name) : -1);
    }

    ImportCounts run()
    {
        try {
            if (const auto counts = applyFile())
                return *counts;
        } catch (const store::EngineError& e) {
            // The write lock was not had, or the file could not take the
            // lines (a full disk): nothing of the import was written.
            m_counts = ImportCounts{};
            errorMsg(m_session, "Import.ImportFile", {}, e.info());
            return m_counts;
        }
        m_counts = ImportCounts{};
        tellFileChanged(m_session);
        return m_counts;
    }

private:
    // Applies the file in one transaction; nullopt when the file is no
    // longer the one that was checked (then nothing of it is kept).
    std::optional<ImportCounts> applyFile()
    {
        // One write transaction from reading the company's keys to the
        // last line: another user's import of the same file waits, then
        // finds these records and updates them instead of adding them
        // again. A line that fails leaves nothing of itself; the lines
        // before it stay written. The file is read again, line by line:
        // when its bytes are no longer those that were checked, nothing
        // of it is kept.
        store::UnitOfWork work(m_db, store::Connection::Intent::Write, kWaitForOtherWriters);
        loadCompany();
        csv::RecordReader reader(m_plan.request.path, m_plan.fingerprint.encoding);
        bool same = reader.open() && reader.next(); // the headings
        qsizetype done = 0;
        while (same && reader.next()) {
            // The lines are those the check let through unless the file
            // changed meanwhile: a changed line stops the import here when
            // its shape is wrong, and is otherwise written like the others,
            // for the digest of the whole file, compared at the end, to keep
            // nothing of it.
            const csv::LineValues& values = reader.values();
            same = done < m_plan.records.size() &&
                   values.size() == static_cast<qsizetype>(m_plan.columns.size()) && !values.unclosedQuote();
            if (!same)
                break;
            ++done;
            m_lineNumber = reader.line();
            // What a failing line counted is taken back.
            const ImportCounts before = m_counts;
            std::optional<ErrorInfo> failed;
            std::optional<std::size_t> refusedAt; // the new record of an earlier line that was refused
            {
                // Opened by a line that writes more than once.
                std::optional<store::UnitOfWork> line;
                try {
                    applyLine(values, line);
                } catch (const ProgramEnded&) {
                    // The user ended the program from a message of this line.
                    if (unchanged(reader))
                        keepWritten(line, work);
                    throw;
                } catch (const UnscriptedQuestion&) {
                    if (unchanged(reader))
                        keepWritten(line, work);
                    throw;
                } catch (const LineError& e) {
                    failed = ErrorInfo{e.number, e.description};
                } catch (const store::WaitingRecordRefused& e) {
                    failed = e.error.info();
                    refusedAt = e.written;
                } catch (const store::EngineError& e) {
                    failed = e.info();
                } catch (const std::exception& e) {
                    failed = errorInfoOf(e);
                }
                if (!failed && line)
                    line->commit();
            }
            if (!failed) {
                noteWaiting(before);
                if (m_progress)
                    m_progress(++m_done, m_plan.recordCount());
            }
            if (failed) {
                if (!unchanged(reader))
                    return std::nullopt;
                ImportCounts kept = before;
                kept.failedLine = m_lineNumber;
                m_counts = refusedAt ? countsBeforeWaiting(*refusedAt, kept) : kept;
                writeWaiting(failed);
                work.commit();
                errorMsg(m_session, "Import.ImportFile", {}, *failed);
                return m_counts;
            }
        }
        if (!same || done != m_plan.records.size() || !unchanged(reader))
            return std::nullopt;
        if (std::optional<ErrorInfo> failed; !writeWaiting(failed)) {
            work.commit();
            errorMsg(m_session, "Import.ImportFile", {}, *failed);
            return m_counts;
        }
        work.commit();
        m_counts.reachedEnd = true;
        return m_counts;
    }

    // Whether the file read to its end holds the bytes that were checked.
    bool unchanged(csv::RecordReader& reader) const
    {
        return !reader.failed() && reader.finish() == m_plan.fingerprint;
    }

    void keepWritten(std::optional<store::UnitOfWork>& line, store::UnitOfWork& work)
    {
        try {
            if (line)
                line->commit();
            std::optional<ErrorInfo> failed;
            writeWaiting(failed);
            work.commit();
        } catch (const store::EngineError&) {
        }
    }

    // On a server the new records of the last lines wait to be written
    // together (store::ImportWriter): the counts before each of their lines
    // are kept, so that when one of them is refused the counts are those of
    // the lines written.
    struct CountsMark {
        int imported, added, notLinked;
        std::size_t listLength, linesLength, notSalespersonLength;
        int line; // the line's number in the file
    };
    std::vector<CountsMark> m_waitingBefore;
    std::size_t m_writtenTogether = 0;

    void noteWaiting(const ImportCounts& before)
    {
        // Written together since the last line: the marks start again (a
        // line that reads a record writes those that wait before its own).
        if (m_writer.waiting() == 0 || m_writer.writtenTogether() != m_writtenTogether)
            m_waitingBefore.clear();
        m_writtenTogether = m_writer.writtenTogether();
        while (m_waitingBefore.size() < m_writer.waiting())
            m_waitingBefore.push_back({before.imported, before.added, before.notLinked, before.notLinkedList.size(),
                                       before.notLinkedLines.size(), before.notSalespersonLines.size(), m_lineNumber});
    }

    // The counts before the line of the waiting record `at`, that line
    // named as the failing one (the line being applied when none of the
    // last lines waits at that place).
    ImportCounts countsBeforeWaiting(std::size_t at, const ImportCounts& before) const
    {
        if (at >= m_waitingBefore.size())
            return before;
        const CountsMark& m = m_waitingBefore[at];
        ImportCounts c = m_counts;
        c.imported = m.imported;
        c.added = m.added;
        c.notLinked = m.notLinked;
        c.notLinkedList.resize(m.listLength);
        c.notLinkedLines.resize(m.linesLength);
        c.notSalespersonLines.resize(m.notSalespersonLength);
        c.failedLine = m.line;
        return c;
    }

    // Writes the records that wait; false (with the counts of the lines
    // written and `failed` set) when one of them is refused.
    bool writeWaiting(std::optional<ErrorInfo>& failed)
    {
        try {
            m_writer.finish();
        } catch (const store::WaitingRecordRefused& e) {
            m_counts = countsBeforeWaiting(e.written, m_counts);
            if (!failed)
                failed = e.error.info();
            m_waitingBefore.clear();
            return false;
        } catch (const store::EngineError& e) {
            if (!failed)
                failed = e.info();
            return false;
        }
        m_waitingBefore.clear();
        return true;
    }

    void loadCompany()
    {
        if (m_vehicles) {
            // The first employee in name order wins, as a search of the
            // employee list finds it.
            qint32 at = 0;
            store::forEachCompanyEmployee(m_db, m_company.CompanyNumber, [&](const Employee& e) {
                m_owners.push_back({e.EmployeeNumber, e.Salesperson, provinceOf(e.Prov)});
                if (!e.FileNumber.empty())
                    m_byFileNumber.add(keyForm(QString::fromStdString(e.FileNumber)), at);
                if (!e.Name.empty())
                    m_byName.add(keyForm(QString::fromStdString(e.Name)), at);
                ++at;
            });
            m_owners.shrink_to_fit();
            m_byFileNumber.seal();
            m_byName.seal();
        }
        // Every record the import may write has its slot from the start.
        m_index.reserve(static_cast<std::size_t>(m_plan.recordCount() +
                                                 store::countCompanyRecords(m_db, m_layout, m_company.CompanyNumber)));
        store::forEachCompanyKey(m_db, m_layout, m_plan.keyField, m_company.CompanyNumber,
                                 [&](const store::KeyedRecord& k) {
                                     if (!k.key.isNull())
                                         m_index.add(KeyIndex::digest(keyForm(k.key.toString()),
                                                                      m_vehicles ? k.employeeNumber : 0),
                                                     k.number);
                                 });
    }

    std::uint16_t provinceOf(const std::string& prov)
    {
        const auto it = std::find(m_provinces.begin(), m_provinces.end(), prov);
        if (it != m_provinces.end())
            return static_cast<std::uint16_t>(it - m_provinces.begin());
        m_provinces.push_back(prov);
        return static_cast<std::uint16_t>(m_provinces.size() - 1);
    }

    // The first employee whose file number, else whose name, is the line's
    // link value (without regard to case), with what a vehicle takes of it.
    std::optional<Employee> linkedEmployee(const PreparedLine& p) const
    {
        std::optional<qint32> at;
        if (!p.linkFileNumber.isEmpty())
            at = m_byFileNumber.find(keyForm(p.linkFileNumber));
        if (!at && !p.linkName.isEmpty())
            at = m_byName.find(keyForm(p.linkName));
        if (!at)
            return std::nullopt;
        const Owner& o = m_owners[static_cast<std::size_t>(*at)];
        Employee e;
        e.CompanyNumber = m_company.CompanyNumber;
        e.EmployeeNumber = o.number;
        e.Salesperson = o.salesperson;
        e.Prov = m_provinces[o.prov];
        return e;
    }

    // A line that adds a record writes it in one statement, which fails
    // whole; a line that updates records and completes a vehicle writes in
    // `line`, so that a failure leaves nothing of it.
    void applyLine(const csv::LineValues& values, std::optional<store::UnitOfWork>& line)
    {
        PreparedLine& p = m_line;
        prepare(m_plan, m_vehicles || m_company.Dealership, values, p);
        std::optional<Employee> owner;
        if (m_vehicles) {
            owner = linkedEmployee(p);
            if (!owner) {
                ++m_counts.notLinked;
                m_counts.notLinkedLines.push_back(m_lineNumber);
                m_counts.notLinkedList += "Name: " + p.linkName.toStdString() + " / FileNumber: " + p.linkFileNumber.toStdString() + "\r\n";
                return;
            }
        }
        const qint32 e = owner ? owner->EmployeeNumber : 0;
        const QString key = keyForm(p.key);
        const quint32 digest = KeyIndex::digest(key, e);
        std::vector<qint32> matches;
        for (qint32 number : m_index.candidates(digest)) {
            const auto found = m_writer.readKey(m_layout, m_plan.keyField, number);
            if (found && !found->key.isNull() && keyForm(found->key.toString()) == key &&
                (!m_vehicles || found->employeeNumber == e))
                matches.push_back(number);
        }
        if (matches.empty()) {
            if (m_plan.request.action == MissingAction::Add) {
                const qint32 number = m_vehicles ? addVehicle(p, *owner) : addEmployee(p);
                m_index.add(digest, number);
                ++m_counts.added;
                if (p.notSalesperson)
                    m_counts.notSalespersonLines.push_back(m_lineNumber);
            }
        } else {
            m_writer.flush(); // the records that wait first, outside the line's own unit
            line.emplace(m_db);
            update(p.assignments, matches);
            if (p.notSalesperson)
                m_counts.notSalespersonLines.push_back(m_lineNumber);
            if (m_vehicles)
                completeVehicle(matches.front(), *owner);
        }
        ++m_counts.imported;
    }

    // A new record is written whole: the defaults of a new record, then the
    // line's values (and for a vehicle what is worked out from them).
    qint32 addEmployee(const PreparedLine& p)
    {
        Employee e = newEmployeeDefaults(m_company);
        (m_plan.keyField == QLatin1String("NAME") ? e.Name : e.FileNumber) = p.key.toStdString();
        for (const Assignment& a : p.assignments)
            store::setFieldAt(e, m_positions[a.column], a.value);
        return m_writer.insert(e);
    }

    qint32 addVehicle(const PreparedLine& p, const Employee& owner)
    {
        Vehicle v = newVehicleDefaults(m_company, owner, m_tables.runYear());
        const bool byDescription = m_plan.keyField == QLatin1String("DESCRIPTION");
        (byDescription ? v.Description : v.SerialNumber) = p.key.toStdString();
        if (countsAsSalesperson(owner, m_company) && !byDescription)
            v.Description = averageCostDescription(owner);
        for (const Assignment& a : p.assignments)
            store::setFieldAt(v, m_positions[a.column], a.value);
        complete(v, owner);
        const qint32 number = m_writer.insert(v);
        if (QString::fromStdString(v.Description).trimmed().isEmpty()) {
            try {
                m_writer.setVehicleDescription(number, QStringLiteral("Vehicle %1").arg(number));
            } catch (const store::EngineError& e) {
                errorMsg(m_session, "Import.UpdateVehicleRequiredFields", {}, e.info());
            }
        }
        return number;
    }

    // Every matching record gets the line's values, in one statement.
    void update(const std::vector<Assignment>& assignments, const std::vector<qint32>& matches)
    {
        std::vector<store::FieldValue> values;
        for (const Assignment& a : assignments) {
            const store::FieldDef& field = *m_plan.columns[a.column].field;
            values.push_back({field.name, store::toStored(field.type, a.value)});
        }
        m_writer.update(m_layout, values, matches);
    }

    // Taxes and days worked out on request, and the planning-year taxes,
    // which always follow the current year's.
    void complete(Vehicle& v, const Employee& owner)
    {
        if (m_calc.taxes) {
            // The rates in force on the date available, from the table of
            // its year.
            const Year cur = m_tables.year(Year::Cur);
            const SalesTaxRates prov = vehicleTaxRates(m_tables, false, owner.Prov, cur, v.DateAvailable);
            m_counts.unpublishedRates =
                m_counts.unpublishedRates || m_tables.salesTaxRatesUnpublished(cur, v.DateAvailable);
            const float rate = importGstRate(v, prov.gst());
            const SalesTaxes t = salesTaxesInCents(v.Cost, rate, prov.pst(), prov.taxOnTax);
            v.GST = t.gst;
            v.PST = t.pst;
        }
        if (m_calc.daysCur)
            v.DaysAvailableCur = static_cast<std::int16_t>(daysAvail(m_tables.year(Year::Cur), v.DateAvailable, v.DateReturned));
        if (m_calc.daysPlan)
            v.DaysAvailablePlan = static_cast<std::int16_t>(daysAvail(m_tables.year(Year::Plan), v.DateAvailable, v.DateReturned));
        v.GSTPlan = v.GST;
        v.PSTPlan = v.PST;
    }

    // Taxes, days and the required fields of the first matching vehicle. A
    // failure is told and the import goes on with the next line.
    void completeVehicle(qint32 number, const Employee& owner)
    {
        const char* context = "Import.UpdateVehicleRequiredFields";
        try {
            std::optional<Vehicle> found = m_writer.readVehicle(number);
            if (!found)
                return;
            Vehicle& v = *found;
            context = m_calc.taxes ? "Import.CalcTaxes" : "Import.UpdateVehicleRequiredFields";
            complete(v, owner);
            context = "Import.UpdateVehicleRequiredFields";
            if (QString::fromStdString(v.Description).trimmed().isEmpty())
                v.Description = "Vehicle " + std::to_string(v.VehicleNumber);
            m_writer.writeWorkedOutFields(v);
        } catch (const store::EngineError& e) {
            errorMsg(m_session, context, {}, e.info());
        }
    }

    store::Connection& m_db;
    store::ImportWriter m_writer;
    const Company& m_company;
    const ImportPlan& m_plan;
    CalcChoices m_calc;
    const YearTables& m_tables;
    ImportProgress m_progress;
    int m_done = 0;
    bool m_vehicles;
    const store::TableLayout& m_layout;
    std::vector<Owner> m_owners;         // the company's employees, by name
    std::vector<std::string> m_provinces; // their provinces, each once
    TextIndex m_byFileNumber;             // of m_owners
    TextIndex m_byName;
    KeyIndex m_index;
    std::vector<int> m_positions; // of each column's field in the record's layout
    PreparedLine m_line;          // the line being applied
    const Session& m_session;
    int m_lineNumber = 0;         // its number in the file
    ImportCounts m_counts;
};

} // namespace

CalcChoices calculationQuestions(const ImportPlan& plan)
{
    CalcChoices asked;
    const bool dates = plan.hasHeading("DATEAVAILABLE") || plan.hasHeading("DATERETURNED");
    asked.daysCur = dates && !plan.hasHeading("DAYSAVAILABLECUR");
    asked.daysPlan = dates && !plan.hasHeading("DAYSAVAILABLEPLAN");
    asked.taxes = plan.hasHeading("COST") && !plan.hasHeading("GST") && !plan.hasHeading("PST");
    return asked;
}

CalcChoices askAboutCalculations(const Session& session, const ImportPlan& plan)
{
    const CalcChoices asked = calculationQuestions(plan);
    CalcChoices answers;
    if (asked.daysCur)
        answers.daysCur = confirm(session,
                                  session.tr("The date available and/or the date returned fields are "
                                             "being imported, but the days available for the current year is not. "
                                             "Would you like to have Kilvara Auto calculate the days available?",
                                             "La date disponible ou la date de retour est importée, mais pas les "
                                             "jours disponibles de l'année courante. Voulez-vous que Kilvara Auto "
                                             "calcule les jours disponibles?"),
                                  session.tr("Calculation Option - Days Available Current Year",
                                             "Option de calcul - Jours disponibles de l'année courante"),
                                  Question::CalcDaysCur);
    if (asked.daysPlan)
        answers.daysPlan = confirm(session,
                                   session.tr("The date available and/or the date returned is "
                                              "being imported, but the days available for the planning year is not. "
                                              "Would you like to have Kilvara Auto calculate the days available?",
                                              "La date disponible ou la date de retour est importée, mais pas les "
                                              "jours disponibles de l'année de planification. Voulez-vous que "
                                              "Kilvara Auto calcule les jours disponibles?"),
                                   session.tr("Calculation Option - Days Available Planning Year",
                                              "Option de calcul - Jours disponibles de l'année de planification"),
                                   Question::CalcDaysPlan);
    if (asked.taxes)
        answers.taxes = confirm(session,
                                session.tr("The vehicle cost is being imported but the taxes are not. "
                                           "Would you like to have Kilvara Auto calculate the taxes?",
                                           "Le coût du véhicule est importé, mais pas les taxes. Voulez-vous que "
                                           "Kilvara Auto calcule les taxes?"),
                                session.tr("Calculation Option - Taxes", "Option de calcul - Taxes"),
                                Question::CalcTaxes);
    return answers;
}

bool confirmUpdateCompany(const Session& session, const Company& company)
{
    return confirm(session,
                   session.tr("This will update the current company: ", "Ceci mettra à jour la compagnie courante : ") +
                       company.Name1 + session.tr("\r\n\r\nOK to proceed?", "\r\n\r\nContinuer?"),
                   session.tr("Update Current Company?", "Mettre à jour la compagnie courante?"),
                   Question::UpdateCurrentCompany);
}

ImportCounts importFile(const Session& session, store::Store& store, const ImportPlan& plan, const CalcChoices& calc,
                        const YearTables& tables, const ImportProgress& progress)
{
    const auto company = store.currentCompany();
    if (!company) {
        session.ui().tell(session.tr("You need a company in this database in order to import data.",
                                     "Il vous faut une compagnie dans cette base de données pour importer des données."),
                          "", Icon::Warning);
        return {};
    }
    Importer importer(session, store.db(), *company, plan, calc, tables, progress);
    const ImportCounts counts = importer.run();
    store.openEmployeeRecordset();
    if (!counts.reachedEnd)
        return counts;

    // Taxes worked out at the rates of a year standing in for the planning
    // year say so.
    session.ui().tell(session.tr("Procedure complete.\r\nRecords imported: ",
                                 "Le procédé est fini.\r\nEnregistrements importés : ") +
                          strNum(counts.imported) +
                          session.tr("\r\nRecords added: ", "\r\nEnregistrements ajoutés : ") + strNum(counts.added) +
                          (counts.unpublishedRates ? "\r\n" + planRatesNotice(tables, session.languageCode())
                                                   : std::string()),
                      session.tr("Import Data", "Importer les données"), Icon::Information);
    if (!counts.notSalespersonLines.empty())
        session.ui().tell(notSalespersonText(counts.notSalespersonLines),
                          session.tr("Not a Salesperson", "Pas un vendeur"), Icon::Information);
    if (counts.notLinked > 0)
        session.ui().tell(strNum(counts.notLinked) +
                              session.tr(" vehicle(s) could not be added or updated because the associated employee"
                                         " could not be found using the linking field. The linking fields in the "
                                         "input file are as follows:\r\n",
                                         " véhicule(s) n'ont pas pu être ajoutés ou mis à jour : l'employé associé "
                                         "est introuvable par le champ de liaison. Les champs de liaison du fichier "
                                         "sont les suivants :\r\n") +
                              counts.notLinkedList,
                          session.tr("Unable to Add Vehicles", "Véhicules non ajoutés"), Icon::Warning);
    if (plan.request.type == DataType::Employees && counts.added > 0)
        session.ui().tell(session.tr("You must restart Kilvara Auto for the changes to be finalized.",
                                     "Vous devez redémarrer Kilvara Auto pour que les changements soient finalisés."),
                          "", Icon::None);
    return counts;
}

} // namespace kilvara::exchange
