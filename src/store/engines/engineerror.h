#pragma once
// Database engine errors. The program's messages test a few engine error
// numbers by name; SQLite's result codes are mapped onto them here and
// nowhere else.

#include "core/errors.h"

#include <QString>

#include <stdexcept>

class QSqlError;

namespace kilvara::store {

namespace engine {
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kUpdateWithoutEdit = 3020;
inline constexpr int kDuplicateKey = 3022;
inline constexpr int kFileNotFound = 3024;
inline constexpr int kDiskFull = 3026;           // not enough space on disk
inline constexpr int kDiskError = 3043;          // disk or network error
inline constexpr int kExclusiveByOther = 3045;   // opening: file held by another user
inline constexpr int kNotADatabase = 3049;       // not a database, or damaged beyond opening
inline constexpr int kReadOnly = 3051;
inline constexpr int kCannotRepair = 3056;
inline constexpr int kForeignFile = 3343;        // a database of another program (unrecognized format)
inline constexpr int kUnknownField = 3061;       // a field named in a statement does not exist
inline constexpr int kTableNotFound = 3078;
inline constexpr int kFieldNotUpdatable = 3113;
inline constexpr int kFieldTooSmall = 3163;
inline constexpr int kRecordDeleted = 3167;
inline constexpr int kFileInUse = 3196;
inline constexpr int kChangedByOther = 3197;     // the row changed since it was read
inline constexpr int kTableLocked = 3212;        // table locked by another user
inline constexpr int kLocked = 3218;             // could not update; locked
inline constexpr int kItemNotFound = 3265;       // no field of that name
inline constexpr int kExclusiveInUse = 3356;     // exclusive open refused: others use the file
inline constexpr int kFileReplaced = 3734;       // the open file was replaced or removed meanwhile
inline constexpr int kOther = 3000;
} // namespace engine

class EngineError : public NumberedError {
public:
    EngineError(int number, const QString& description);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    // For errorMsg: number and description.
    ErrorInfo info() const override;

private:
    int m_number;
    QString m_description;
};

// What the program was doing when SQLite answered busy or locked; it decides
// which lock message the user sees.
enum class Doing { Opening, OpeningExclusive, ChangingStructure, Working };

// The engine error for a Qt SQL error. `file` names the database file in
// the messages that name it.
EngineError engineError(const QSqlError& e, Doing doing, const QString& file = {});
// The engine error for an error of the PostgreSQL driver (SQLSTATE codes);
// `location` names the database in the messages that name it.
EngineError serverError(const QSqlError& e, Doing doing, const QString& location = {});
// An error of the engine's own numbering with its standard description.
EngineError engineError(int number, const QString& item = {});
// The engine error for an operating-system error (errno) on a file: a full
// disk, a permission refused, a read-only folder, a missing folder.
EngineError fileError(int osError, const QString& file);

} // namespace kilvara::store
