#pragma once
// Statements prepared once and run many times with new bound values, for
// the long loops of an import: the engine parses each text once.

#include "connection.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace kilvara::store {

class StatementCache {
public:
    explicit StatementCache(store::Connection& db) : m_db(db) {}

    // Runs the statement with the values bound in order; the query is
    // positioned before its first row. Throws store::EngineError.
    QSqlQuery& run(const QString& sql, const QVariantList& params);

private:
    store::Connection& m_db;
    QHash<QString, QSqlQuery> m_queries;
};

} // namespace kilvara::store
