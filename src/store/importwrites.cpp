#include "importwrites.h"

#include "rowmapping.h"
#include "storedvalue.h"

#include <QStringList>

namespace kilvara::store {

namespace {

QString insertStatement(const char* record)
{
    const int n = columnCount(record) - 1; // the numbered column is left out
    return QStringLiteral("INSERT INTO ") + QLatin1String(record) + QLatin1Char(' ') + insertColumns(record, true) +
           QStringLiteral(" VALUES (?") + QStringLiteral(", ?").repeated(n - 1) + QLatin1Char(')');
}

} // namespace

std::vector<KeyedRecord> readCompanyKeys(Connection& db, const TableLayout& table, const QString& keyField,
                                         qint32 companyNumber)
{
    const QString number = quoteName(table.autoIncrementField()->name);
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + number + QStringLiteral(", EmployeeNumber, ") +
                                quoteName(table.field(keyField)->name) + QStringLiteral(" FROM ") +
                                quoteName(table.name) + QStringLiteral(" WHERE CompanyNumber = ? ORDER BY ") + number,
                            {companyNumber});
    std::vector<KeyedRecord> keys;
    while (q.next())
        keys.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2)});
    return keys;
}

qint32 ImportWriter::insert(const Employee& e)
{
    static const QString sql = insertStatement("Employee");
    return static_cast<qint32>(m_statements.insert(sql, storedValues(e, true)));
}

qint32 ImportWriter::insert(const Vehicle& v)
{
    static const QString sql = insertStatement("Vehicle");
    return static_cast<qint32>(m_statements.insert(sql, storedValues(v, true)));
}

void ImportWriter::update(const TableLayout& table, const std::vector<FieldValue>& values,
                          const std::vector<qint32>& numbers)
{
    if (values.empty() || numbers.empty())
        return;
    QStringList sets;
    QVariantList params;
    for (const FieldValue& v : values) {
        sets << quoteName(v.field) + QStringLiteral(" = ?");
        params << v.value;
    }
    for (qint32 n : numbers)
        params << n;
    m_statements.run(QStringLiteral("UPDATE ") + quoteName(table.name) + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                         quoteName(table.autoIncrementField()->name) + QStringLiteral(" IN (?") +
                         QStringLiteral(",?").repeated(static_cast<qsizetype>(numbers.size()) - 1) + QLatin1Char(')'),
                     params);
}

std::optional<Vehicle> ImportWriter::readVehicle(qint32 vehicleNumber)
{
    static const QString sql = QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                               QStringLiteral(" FROM Vehicle WHERE VehicleNumber = ?");
    QSqlQuery& q = m_statements.run(sql, {vehicleNumber});
    if (!q.next())
        return std::nullopt;
    Vehicle v = readVehicleAt(q);
    q.finish();
    return v;
}

void ImportWriter::setVehicleDescription(qint32 vehicleNumber, const QString& description)
{
    m_statements.run(QStringLiteral("UPDATE Vehicle SET Description = ? WHERE VehicleNumber = ?"),
                     {description, vehicleNumber});
}

void ImportWriter::writeWorkedOutFields(const Vehicle& v)
{
    m_statements.run(QStringLiteral("UPDATE Vehicle SET GSTRate = ?, GST = ?, PST = ?, DaysAvailableCur = ?, "
                                    "DaysAvailablePlan = ?, GSTPlan = ?, PSTPlan = ?, Description = ? "
                                    "WHERE VehicleNumber = ?"),
                     {storedMoney(v.GSTRate), storedMoney(v.GST), storedMoney(v.PST), int(v.DaysAvailableCur),
                      int(v.DaysAvailablePlan), storedMoney(v.GSTPlan), storedMoney(v.PSTPlan),
                      QString::fromStdString(v.Description), v.VehicleNumber});
}

} // namespace kilvara::store
