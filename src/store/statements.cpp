/*
 * Keeps one prepared query per statement text, so repeated runs only rebind values and execute
 * again.
 */
#include "statements.h"

#include "store/engineerror.h"

#include <QSqlError>

namespace kilvara::store {

QSqlQuery& StatementCache::run(const QString& sql, const QVariantList& params)
{
    // A first run prepares through the connection's select and stores it; later runs finish the
    // earlier result, then rebind by position.
    auto it = m_queries.find(sql);
    if (it == m_queries.end())
        return *m_queries.insert(sql, m_db.select(sql, params)); // prepared and run the first time
    QSqlQuery& q = *it;
    q.finish();
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(static_cast<int>(i), params[i]);
    if (!q.exec())
        throw m_db.error(q.lastError(), store::Doing::Working);
    return q;
}

} // namespace kilvara::store
