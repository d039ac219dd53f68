#pragma once
// Rebuilding a damaged database file from every row that can still be read
// (see pagesalvage.h): the rows go into a new file with the same tables, the
// new file takes the damaged one's place, and the damaged file is kept
// beside it under a dated name ("Klv2011-damaged-2011-07-01-143000.mdb"),
// with its journal when it has one.

#include <QString>

#include <utility>
#include <vector>

namespace kilvara::store {

struct Recovery {
    bool rebuilt = false;      // false: nothing could be read, the file is left as it was
    bool notADatabase = false; // nothing read, and nothing in the file looks like a database
    QString keptAs;            // the damaged file's new name (no folder)
    std::vector<std::pair<QString, int>> rowsSaved; // per table: Company, Employee, Vehicle, then others
    int rowsUnplaced = 0;      // rows read whose table could not be told
};

// Rebuilds the closed file at `path`; throws EngineError when the new file
// cannot be written (the damaged file is then left as it was).
Recovery recoverDamagedFile(const QString& path);

} // namespace kilvara::store
