#pragma once
// Reading the rows of a damaged database file straight from its pages,
// without the engine, the way SQLite's own recovery does: every table page
// that still holds readable rows gives them up, whatever became of the pages
// around it. The file format is SQLite's (pages of a fixed size, tables as
// b-trees of pages, rows as records); a page that does not read as one is
// passed over, and so is a row whose bytes run outside its page or its
// overflow chain.
//
// Pages on the file's free list hold deleted rows; they are never read, so a
// deleted record does not come back.

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <map>
#include <vector>

namespace kilvara::store {

struct SalvagedRow {
    qint64 rowid = 0;
    QVariantList values; // as stored: null, integer, real, text or blob
};

// One entry of the file's own catalogue (sqlite_master).
struct SalvagedSchemaEntry {
    QString type; // "table", "index", ...
    QString name;
    qint64 rootPage = 0;
    QString sql;
};

struct SalvagedFile {
    bool sqliteHeader = false; // the file starts as an SQLite file does
    int pageSize = 0;          // 0: no page size fits the file
    std::vector<SalvagedSchemaEntry> schema;
    // Rows reached from each table's root page, by root page number.
    std::map<qint64, std::vector<SalvagedRow>> tables;
    // Rows of pages that no table reaches any more (their table's upper
    // pages were lost), one group per surviving subtree or page.
    std::vector<std::vector<SalvagedRow>> orphans;

    bool nothingRead() const;
};

// Reads what can be read of a file's bytes.
SalvagedFile salvagePages(const QByteArray& file);

} // namespace kilvara::store
