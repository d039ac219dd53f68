/*
 * Carries out the record windows' reads, moves, adds, edits and deletes on the store's three
 * shared cursors, chosen by RecordKind. The cursors form a chain. Moving the company cursor
 * reopens the employees and then their vehicles, and moving the employee cursor reopens its
 * vehicles. So any change of an upper cursor is followed by followMove or a reopen; without it,
 * the lower cursors would still hold the former owner's rows. Adds under an owner and the batch
 * vehicle save run in a UnitOfWork that is committed at the end. After deletes and rereads, the
 * cursor is placed again by number or by position.
 */
#include "recordservice.h"

#include "workspace.h"

#include "settings/qtconvert.h"

#include "store/engines/connection.h"
#include "store/cursors/recordedits.h"
#include "store/cursors/recordset.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include <algorithm>

namespace kilvara {

namespace {

store::Recordset& cursorOf(store::Store& st, RecordKind kind)
{
    // Vehicle falls through the switch to the vehicle cursor, which is also where any value
    // outside the listed kinds ends up.
    switch (kind) {
    case RecordKind::Company:
        return st.companyRs();
    case RecordKind::Employee:
        return st.employeeRs();
    case RecordKind::Vehicle:
        break;
    }
    return st.vehicleRs();
}

// The fields of the current row that hold no value.
std::vector<std::string> nullFieldsOf(const store::Recordset& rs)
{
    std::vector<std::string> nulls;
    // The names follow the cursor's field order. They are returned beside the record, so callers
    // see which fields were null as read.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (isNull(rs.value(i)))
            nulls.push_back(rs.fieldNames().at(i).toStdString());
    return nulls;
}

std::vector<NamedRecord> namesOf(const store::Recordset& rs, const char* nameField, const char* numberField)
{
    std::vector<NamedRecord> items;
    if (!rs.isOpen())
        return items;
    // Read in place: a copy of the cursor would copy every row.
    const int name = rs.fieldIndex(QLatin1String(nameField));
    const int number = rs.fieldIndex(QLatin1String(numberField));
    // One entry per row, in the cursor's own row order.
    items.reserve(static_cast<std::size_t>(rs.recordCount()));
    for (int i = 0; i < rs.recordCount(); ++i)
        items.push_back({toQString(cStrX(rs.valueAt(i, name))), static_cast<long>(cLngX(rs.valueAt(i, number)))});
    return items;
}

// Reads the rows again and finds a record by its number again.
void reread(store::Recordset& rs, const char* numberField, long number)
{
    // After the requery, the row is found again by number. If the number is no longer on file,
    // findFirst alone decides where the cursor stays.
    rs.requery();
    rs.findFirst(QLatin1String(numberField), Value(static_cast<std::int64_t>(number)));
}

// After the current row was deleted: the row at its place (the one that
// followed it), or the new last one.
void keepPlace(store::Recordset& rs, int pos)
{
    rs.requery();
    // Example: with five rows, deleting position 4 leaves four, and min(4, 3) lands on 3, the new
    // last row. Deleting position 1 lands on 1, the former position 2. With no rows left, no
    // position is set.
    if (rs.recordCount() > 0)
        rs.setAbsolutePosition(std::min(pos, rs.recordCount() - 1));
}

// Adds a row written by `write` and makes it current.
template <typename F>
void addRow(store::Recordset& rs, F write)
{
    rs.addNew();
    write(rs);
    rs.update();
    // Makes the row just written current; lastModified marks it.
    rs.setBookmark(rs.lastModified());
}

// Adds a record under its owner (an employee under its company, a vehicle
// under its employee) in one transaction that holds the owner's row: false,
// with nothing written, when the owner is no longer on file.
template <typename R>
bool addUnder(store::Store& st, bool (*hold)(store::Connection&, qint32), qint32 owner, store::Recordset& rs,
              const R& record)
{
    // If the owner cannot be held, the function returns before any row is added, and the work is
    // never committed.
    store::UnitOfWork work(st.db());
    if (!hold(st.db(), owner))
        return false;
    addRow(rs, [&](store::Recordset& r) { store::writeRecord(r, record); });
    work.commit();
    return true;
}

template <typename R>
void editRow(store::Recordset& rs, const R& record)
{
    rs.edit();
    store::writeRecord(rs, record);
    rs.update();
}

} // namespace

const Session& RecordService::session() const
{
    return m_ws.session();
}

Year RecordService::year(Year::Slot slot) const
{
    return m_ws.year(slot);
}

std::optional<Company> RecordService::company() const
{
    return m_ws.store().currentCompany();
}

std::optional<Employee> RecordService::employee() const
{
    return m_ws.store().currentEmployee();
}

std::optional<Vehicle> RecordService::vehicle() const
{
    return m_ws.store().currentVehicle();
}

// Nothing is returned when the cursor is closed or has no current row.
std::optional<StoredRecord<Company>> RecordService::storedCompany() const
{
    const store::Recordset& rs = m_ws.store().companyRs();
    if (!rs.isOpen() || !rs.hasCurrent())
        return std::nullopt;
    return StoredRecord<Company>{store::readCompany(rs), nullFieldsOf(rs)};
}

std::optional<StoredRecord<Employee>> RecordService::storedEmployee() const
{
    const store::Recordset& rs = m_ws.store().employeeRs();
    if (!rs.isOpen() || !rs.hasCurrent())
        return std::nullopt;
    return StoredRecord<Employee>{store::readEmployee(rs), nullFieldsOf(rs)};
}

bool RecordService::isOpen(RecordKind kind) const
{
    return cursorOf(m_ws.store(), kind).isOpen();
}

int RecordService::count(RecordKind kind) const
{
    return cursorOf(m_ws.store(), kind).recordCount();
}

int RecordService::position(RecordKind kind) const
{
    return cursorOf(m_ws.store(), kind).absolutePosition();
}

// First is judged like Previous, and Last like Next. Example with 3 rows: at position 0 only Next
// and Last are allowed, and at position 2 only First and Previous. A negative position allows
// none.
bool RecordService::canMove(RecordKind kind, RecordMove move) const
{
    const store::Recordset& rs = cursorOf(m_ws.store(), kind);
    if (!rs.isOpen())
        return false;
    const int pos = rs.absolutePosition();
    if (move == RecordMove::First || move == RecordMove::Previous)
        return pos > 0;
    return pos >= 0 && pos < rs.recordCount() - 1;
}

// Previous at the first row, or Next at the last, leaves the cursor at that end and returns false.
// First and Last always return true.
bool RecordService::move(RecordKind kind, RecordMove move)
{
    store::Recordset& rs = cursorOf(m_ws.store(), kind);
    bool withinEnds = true;
    switch (move) {
    case RecordMove::First:
        rs.moveFirst();
        break;
    case RecordMove::Previous:
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            withinEnds = false;
        }
        break;
    case RecordMove::Next:
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
            withinEnds = false;
        }
        break;
    case RecordMove::Last:
        rs.moveLast();
        break;
    }
    // The dependent cursors reopen even when the cursor stayed at an end.
    followMove(kind);
    return withinEnds;
}

void RecordService::moveTo(RecordKind kind, int position)
{
    cursorOf(m_ws.store(), kind).setAbsolutePosition(position);
    followMove(kind);
}

void RecordService::followMove(RecordKind kind)
{
    // Vehicles have no cursor below them, so nothing follows their moves.
    if (kind == RecordKind::Company)
        reopenEmployees();
    else if (kind == RecordKind::Employee)
        m_ws.openEmployeeVehicles();
}

std::vector<NamedRecord> RecordService::companyNames() const
{
    return namesOf(m_ws.store().companyRs(), "Name1", "CompanyNumber");
}

std::vector<NamedRecord> RecordService::employeeNames() const
{
    return namesOf(m_ws.store().employeeRs(), "Name", "EmployeeNumber");
}

std::vector<Vehicle> RecordService::employeeVehicles() const
{
    std::vector<Vehicle> list;
    const store::Recordset& rs = m_ws.store().vehicleRs();
    if (!rs.isOpen())
        return list;
    // A clone is walked so the shared vehicle cursor keeps its current row.
    store::Recordset walk = rs.clone();
    list.reserve(static_cast<std::size_t>(walk.recordCount()));
    for (int i = 0; i < walk.recordCount(); ++i) {
        walk.setAbsolutePosition(i);
        list.push_back(store::readVehicle(walk));
    }
    return list;
}

void RecordService::reopenEmployees()
{
    // Employees reopen first, so the vehicles open for the employee that is then current.
    m_ws.store().openEmployeeRecordset();
    m_ws.openEmployeeVehicles();
}

void RecordService::rereadCompanies()
{
    // The current number is read before reread runs, so the requery cannot change it.
    reread(m_ws.store().companyRs(), "CompanyNumber", m_ws.currentCompanyNumber());
}

void RecordService::rereadEmployees()
{
    reread(m_ws.store().employeeRs(), "EmployeeNumber", m_ws.currentEmployeeNumber());
}

void RecordService::saveCompany(const Company& c)
{
    editRow(m_ws.store().companyRs(), c);
}

void RecordService::saveEmployee(const Employee& e)
{
    editRow(m_ws.store().employeeRs(), e);
}

void RecordService::saveVehicle(const Vehicle& v)
{
    // Edits the current vehicle row, then writes its number as the current vehicle into whichever
    // employee row is current.
    store::Store& st = m_ws.store();
    editRow(st.vehicleRs(), v);
    store::Recordset& employees = st.employeeRs();
    employees.edit();
    employees.setValue(QStringLiteral("CurrentVehicleNumber"), Value(static_cast<std::int64_t>(v.VehicleNumber)));
    employees.update();
}

void RecordService::addCompany(const std::string& languageCode)
{
    // The new row carries only the language code, and it becomes current once saved.
    addRow(m_ws.store().companyRs(),
           [&](store::Recordset& rs) { rs.setValue(QStringLiteral("Language"), Value(languageCode)); });
}

bool RecordService::addEmployee(const Employee& e)
{
    store::Store& st = m_ws.store();
    return addUnder(st, store::holdCompany, e.CompanyNumber, st.employeeRs(), e);
}

bool RecordService::addVehicle(const Vehicle& v)
{
    store::Store& st = m_ws.store();
    return addUnder(st, store::holdEmployee, v.EmployeeNumber, st.vehicleRs(), v);
}

void RecordService::deleteCompany()
{
    store::Store& st = m_ws.store();
    store::Recordset& rs = st.companyRs();
    // The position is taken before the delete, so keepPlace can land on the following row.
    // Employees and their vehicles are then reopened for whichever company is current.
    const int pos = rs.absolutePosition();
    store::deleteCompanyRecords(st.db(), st.currentCompanyNumber());
    keepPlace(rs, pos);
    reopenEmployees();
}

void RecordService::deleteEmployee()
{
    store::Store& st = m_ws.store();
    store::Recordset& rs = st.employeeRs();
    // Same as for companies, one level down; only the vehicles need reopening.
    const int pos = rs.absolutePosition();
    store::deleteEmployeeRecords(st.db(), st.currentEmployeeNumber());
    keepPlace(rs, pos);
    m_ws.openEmployeeVehicles();
}

void RecordService::deleteVehicle()
{
    store::Recordset& rs = m_ws.store().vehicleRs();
    // After the removal, moveNext goes to the following row. Past the end it steps back to the new
    // last row; with no rows left, the cursor stays at end of file.
    rs.remove();
    rs.moveNext();
    if (rs.eof() && rs.recordCount() > 0)
        rs.moveLast();
}

int RecordService::salespersonCount() const
{
    store::Store& st = m_ws.store();
    return store::salespersonCount(st.db(), st.currentCompanyNumber());
}

void RecordService::clearSalespersons()
{
    store::Store& st = m_ws.store();
    // The employee number is saved before clearing, so the reopened employee cursor can select the
    // same employee again.
    const qint32 employee = st.currentEmployeeNumber();
    store::clearSalespersons(st.db(), st.currentCompanyNumber());
    st.openEmployeeRecordset();
    st.selectEmployee(employee);
}

void RecordService::setSalespersonVehicleCost(Money cost)
{
    store::Store& st = m_ws.store();
    store::setSalespersonVehicleCost(st.db(), st.currentCompanyNumber(), cost);
    // The vehicles are read with their new costs; the one shown stays current.
    store::Recordset& rs = st.vehicleRs();
    // The shown vehicle is read while it is still current, then found again by its number after
    // the requery.
    const auto shown = st.currentVehicle();
    rs.requery();
    if (shown)
        rs.findFirst(QStringLiteral("VehicleNumber"), Value(static_cast<std::int64_t>(shown->VehicleNumber)));
}

void RecordService::saveEmployeeVehicles(const std::vector<std::pair<int, Vehicle>>& vehicles)
{
    store::Store& st = m_ws.store();
    store::Recordset& rs = st.vehicleRs();
    // Rows are given as positions in the vehicle cursor. The current position is put back after
    // the edits, unless there was none, shown by a negative position.
    const int current = rs.absolutePosition();
    store::UnitOfWork work(st.db());
    for (const auto& [row, v] : vehicles) {
        rs.setAbsolutePosition(row);
        editRow(rs, v);
    }
    // All the edits in the loop are committed together, after the loop ends.
    work.commit();
    if (current >= 0)
        rs.setAbsolutePosition(current);
}

} // namespace kilvara
