#include "store/engines/collation.h"

#include "store/engines/engineerror.h"

#include "settings/qtconvert.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace kilvara::store {

namespace {

int compareTexts(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    return static_cast<QCollator*>(collator)->compare(QString::fromUtf8(static_cast<const char*>(a), lengthA),
                                                      QString::fromUtf8(static_cast<const char*>(b), lengthB));
}

void deleteCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

} // namespace

void installTextCollation(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    sqlite3* connection = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3* const*>(handle.constData());
    // The database texts are UTF-8. The collator lives as long as the
    // connection, which deletes it; when the engine refuses it, it is ours.
    auto* collator = new QCollator(textCollator());
    if (!connection || sqlite3_create_collation_v2(connection, "NOCASE", SQLITE_UTF8, collator, compareTexts,
                                                   deleteCollator) != SQLITE_OK) {
        delete collator;
        throw engineError(engine::kOther, QStringLiteral("The text order of the database cannot be set."));
    }
}

} // namespace kilvara::store
