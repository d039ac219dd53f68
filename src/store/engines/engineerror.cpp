/*
 * Builds EngineError values: numbered errors with standard texts, and mappings onto those numbers
 * from errno values, SQLite result codes and PostgreSQL SQLSTATEs. engineError(int, item) composes
 * the standard texts. The other mappers choose a number and hand it to it, or build an EngineError
 * directly when they add the system's or the server's own words. The Doing argument tells lock
 * answers apart, so the same busy answer reads as a file in use while opening and as a locked
 * record while working. A number with no text here takes the item itself as its description.
 */
#include "store/engines/engineerror.h"

#include <QFileInfo>
#include <QSqlError>

#include <cerrno>
#include <cstring>

namespace kilvara::store {

EngineError::EngineError(int number, const QString& description)
    : NumberedError(description.toStdString() + " (" + std::to_string(number) + ")"),
      m_number(number), m_description(description)
{
}

ErrorInfo EngineError::info() const
{
    return ErrorInfo{m_number, m_description.toStdString()};
}

EngineError engineError(int number, const QString& item)
{
    using namespace engine;
    QString d;
    // Most texts take item as the file, table or field they name; texts without %1 ignore it, and
    // kDuplicateKey, kLocked and kRecordDeleted are called without one.
    switch (number) {
    case kNoCurrentRecord: d = QStringLiteral("No current record."); break;
    case kUpdateWithoutEdit: d = QStringLiteral("Update or CancelUpdate without AddNew or Edit."); break;
    case kDuplicateKey:
        d = QStringLiteral("The changes you requested to the table were not successful because they would create "
                           "duplicate values in the record number.");
        break;
    case kFileNotFound: d = QStringLiteral("Could not find file '%1'.").arg(item); break;
    case kDiskFull: d = QStringLiteral("Not enough space on disk to write '%1'.").arg(item); break;
    case kDiskError: d = QStringLiteral("Disk or network error on '%1'.").arg(item); break;
    case kFileReplaced:
        d = QStringLiteral("The database file '%1' was replaced or removed by another program while it was open; "
                           "nothing more can be written to it. Close Kilvara Auto and start it again.")
                .arg(item);
        break;
    case kExclusiveByOther: d = QStringLiteral("Could not use '%1'; file already in use.").arg(item); break;
    case kNotADatabase: d = QStringLiteral("Cannot open database '%1'. It may not be a database, or the file may be corrupt.").arg(item); break;
    case kReadOnly:
        d = QStringLiteral("Permission denied: cannot write to '%1'; the file or its folder is read-only, "
                           "or you need permission.")
                .arg(item);
        break;
    case kCannotRepair: d = QStringLiteral("Database '%1' cannot be repaired.").arg(item); break;
    case kUnknownField: d = QStringLiteral("Too few parameters: unknown field %1.").arg(item); break;
    case kTableNotFound: d = QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(item); break;
    case kFieldNotUpdatable: d = QStringLiteral("Cannot update '%1'; field not updateable.").arg(item); break;
    case kFieldTooSmall: d = QStringLiteral("The field '%1' is too small to accept the amount of data you attempted to add.").arg(item); break;
    case kRecordDeleted: d = QStringLiteral("Record is deleted."); break;
    case kFileInUse: d = QStringLiteral("The database '%1' is already in use by another user.").arg(item); break;
    case kChangedByOther:
        d = QStringLiteral("Another user changed this record since you read it; your change was not saved. "
                           "The record now shows the other user's values.");
        break;
    case kTableLocked: d = QStringLiteral("Could not lock table '%1'; currently in use by another user.").arg(item); break;
    case kLocked: d = QStringLiteral("Could not update; currently locked by another user."); break;
    case kItemNotFound: d = QStringLiteral("Item not found in this collection: %1.").arg(item); break;
    case kExclusiveInUse:
        d = QStringLiteral("You attempted to open a database that is already opened exclusively by another user, "
                           "or opened by other users: '%1'.").arg(item);
        break;
    // Numbers without a text here, kOther and kForeignFile among them, take item itself as the
    // description.
    default: d = item; break;
    }
    return EngineError(number, d);
}

EngineError fileError(int osError, const QString& file)
{
    using namespace engine;
    switch (osError) {
    // Several errno values collapse into one number: ENOSPC, EDQUOT and EFBIG all read as a full
    // disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return engineError(kDiskFull, file);
    case EACCES:
    case EPERM:
    case EROFS:
        return engineError(kReadOnly, file);
    case ENOENT:
    case ENOTDIR:
        return engineError(kFileNotFound, file);
    default:
        // Any other errno keeps the disk-error number but adds the system's own words from
        // strerror.
        return EngineError(kDiskError, QStringLiteral("Disk or network error on '%1': %2.")
                                           .arg(file, QString::fromLocal8Bit(std::strerror(osError))));
    }
}

namespace {

// Why SQLite could not open or create a file: the folder or the file may
// not be written or read, or the folder does not exist.
EngineError cannotOpen(const QString& file)
{
    const QFileInfo info(file);
    const QFileInfo folder(info.absolutePath());
    // The tests run in order. A missing folder means not found. A file that exists but cannot be
    // read, or a missing file in a folder that cannot be written, means read-only.
    if (!folder.isDir())
        return engineError(engine::kFileNotFound, file);
    if (info.exists() ? !info.isReadable() : !folder.isWritable())
        return engineError(engine::kReadOnly, file);
    // The file is there and readable: what could not be made is a file
    // beside it (a journal, a compacted copy) in a folder closed to writing.
    if (!folder.isWritable())
        return engineError(engine::kReadOnly, folder.filePath());
    // Folder, file and permissions all look usable, so the open failed for a reason these tests
    // cannot see, reported as not found.
    return engineError(engine::kFileNotFound, file);
}

} // namespace

EngineError engineError(const QSqlError& e, Doing doing, const QString& file)
{
    using namespace engine;
    bool ok = false;
    // Only the low byte is kept, where SQLite's extended codes hold their primary code, so an
    // extended busy code maps like plain busy. A code that is not a number becomes -1 and goes
    // straight to the text tests below.
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    // The database's own text is preferred; Qt's text is used when the driver gave none.
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    switch (ok ? code : -1) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        switch (doing) {
        case Doing::Opening: return engineError(kExclusiveByOther, file);
        case Doing::OpeningExclusive: return engineError(kFileInUse, file);
        case Doing::ChangingStructure: return engineError(kTableLocked, file);
        case Doing::Working: return engineError(kLocked);
        }
        break;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return engineError(kNotADatabase, file);
    case 14: // SQLITE_CANTOPEN
        return cannotOpen(file);
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
        return engineError(kReadOnly, file);
    case 13: // SQLITE_FULL
        return engineError(kDiskFull, file);
    case 10: // SQLITE_IOERR
        return engineError(kDiskError, file);
    case 19: // SQLITE_CONSTRAINT: a key twice; any other rule (a trigger's, a check) in its own words
        // Only uniqueness failures become the duplicate-key number. Other constraint failures fall
        // through to the text tests and then to kOther in SQLite's own words.
        if (text.startsWith(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("must be unique")))
            return engineError(kDuplicateKey);
        break;
    default:
        break;
    }
    if (text.startsWith(QLatin1String("no such column"), Qt::CaseInsensitive))
        return engineError(kUnknownField, text.section(QLatin1Char(':'), 1).trimmed());
    if (text.startsWith(QLatin1String("no such table"), Qt::CaseInsensitive))
        return engineError(kTableNotFound, text.section(QLatin1Char(':'), 1).trimmed());
    if (text.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        return engineError(kNotADatabase, file);
    // Anything unmatched keeps the engine's text under kOther, or a fixed text when the engine
    // gave none.
    return EngineError(kOther, text.isEmpty() ? QStringLiteral("Database engine error") : text);
}

EngineError serverError(const QSqlError& e, Doing doing, const QString& location)
{
    using namespace engine;
    const QString state = e.nativeErrorCode();
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // The server stopped or out of reach, at the start or since: libpq tells why.
    if (e.type() == QSqlError::ConnectionError || state.startsWith(u"08") || state.startsWith(u"57P"))
        return EngineError(kDiskError, QStringLiteral("The database server of '%1' could not be reached: %2")
                                           .arg(location, text.trimmed()));
    // Lock waits that ran out, deadlocks and serialization failures are
    // another user's lock, as SQLite's busy answer is.
    if (state == u"55P03" || state == u"40P01" || state == u"40001") {
        // The same mapping as SQLite's busy and locked answers, chosen by what the caller was
        // doing.
        switch (doing) {
        case Doing::Opening: return engineError(kExclusiveByOther, location);
        case Doing::OpeningExclusive: return engineError(kFileInUse, location);
        case Doing::ChangingStructure: return engineError(kTableLocked, location);
        case Doing::Working: return engineError(kLocked);
        }
    }
    if (state == u"23505" || state == u"23P01")
        return engineError(kDuplicateKey);
    if (state == u"42P01")
        return engineError(kTableNotFound, text.section(QLatin1Char('"'), 1, 1));
    if (state == u"42703")
        return engineError(kUnknownField, text.section(QLatin1Char('"'), 1, 1));
    if (state == u"22001")
        return engineError(kFieldTooSmall, text);
    if (state == u"53100")
        return engineError(kDiskFull, location);
    // A session that may not write (a read-only transaction or server, a
    // standby) or a right the user lacks: the server's refusal in its words.
    if (state == u"25006" || state == u"42501")
        return EngineError(kReadOnly, QStringLiteral("The database server of '%1' refused to write: %2")
                                          .arg(location, text.trimmed()));
    if (state == u"3D000")
        return engineError(kFileNotFound, location);
    if (state.startsWith(u"58"))
        return engineError(kDiskError, location);
    // Unmatched states keep the server's trimmed text under kOther.
    return EngineError(kOther, text.isEmpty() ? QStringLiteral("Database engine error") : text.trimmed());
}

} // namespace kilvara::store
