#pragma once
// A cursor over rows of the database: the program's current company,
// employee and vehicle are the current rows of three of them (see store.h),
// and reports and exports walk read-only ones.
//
// An updatable cursor covers one table: the rows that match a condition, in
// a given order, read when the cursor opens (requery() reads them again).
// Writes go straight to the file. Each edit is checked against the row as
// it was read: when another user changed or deleted the row in between,
// update() fails with engine error 3197 (or 3167) and the cursor shows the
// row as it now stands, so nothing the other user wrote is overwritten.
//
// Rows added through the cursor are placed at its end; after update() the
// current row is the one that was current before addNew() (as always with
// these cursors): setBookmark(lastModified()) moves onto the new row, whose
// engine-given number can then be read.
//
// Values are the program's values (calc/convert.h): bool, int64, Money,
// Date, string, or monostate for null. Conditions and orders are program
// text; every outside value is passed in `params` and bound.

#include "store/engines/connection.h"

#include "core/convert.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace kilvara::store {

class Recordset {
public:
    enum class EditMode { None, Edit, Add };
    using Bookmark = qint64;

    Recordset() = default;

    // An updatable cursor: SELECT * FROM table [WHERE where] [ORDER BY orderBy].
    static Recordset openTable(Connection& c, const QString& table, const QString& where = {},
                               const QVariantList& params = {}, const QString& orderBy = {});
    // A read-only selection over any SELECT (joins included). Fields of the
    // four layouts read as their types; other columns as they are stored.
    static Recordset openQuery(Connection& c, const QString& sql, const QVariantList& params = {});

    bool isOpen() const { return m_conn != nullptr; }
    bool isUpdatable() const { return !m_table.isEmpty(); }
    const QString& table() const { return m_table; }
    void close() { *this = Recordset(); }
    // Reads the rows again; the cursor goes to its first row.
    void requery();
    // A second cursor on the same rows at the same position (an independent copy).
    Recordset clone() const { return *this; }

    // Navigation.
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const;
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    // Zero-based position of the current row; -1 when there is none.
    int absolutePosition() const;
    void setAbsolutePosition(int pos);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Moves to the first row matching a SQL condition (updatable cursors)
    // or a field's value (text compared without regard to case). No match
    // leaves the position and sets noMatch().
    bool findFirstWhere(const QString& condition, const QVariantList& params);
    bool findFirst(const QString& field, const Value& value);
    bool noMatch() const { return m_noMatch; }

    Bookmark bookmark() const;
    void setBookmark(Bookmark b);
    // The row last added or changed through this cursor.
    Bookmark lastModified() const { return m_lastModified; }

    // Fields of the current row (or of the row being edited or added).
    QStringList fieldNames() const { return m_names; }
    int fieldCount() const { return static_cast<int>(m_names.size()); }
    int fieldIndex(const QString& name) const; // -1 when absent
    // Positions of a fixed list of field names (-1 for absent ones), worked
    // out once per cursor and list; `key` identifies the list.
    const std::vector<int>& fieldMap(const void* key, const QStringList& names) const;
    int fieldType(int index) const { return m_types[static_cast<std::size_t>(index)]; }
    Value value(const QString& field) const;
    Value value(int index) const;
    // A field of any row (0 to recordCount() - 1), the position left as it is.
    Value valueAt(int row, int index) const;
    QVariant storedValue(int index) const;
    void setValue(const QString& field, const Value& v);
    void setStoredValue(int index, const QVariant& v);

    void edit();
    void addNew();
    // Writes the row being edited or added; returns its bookmark.
    Bookmark update();
    void cancelUpdate();
    // Deletes the current row. It stays current (reading it fails) until the
    // cursor moves: moveNext() goes to the row that followed it.
    void remove();
    EditMode editMode() const { return m_mode; }

private:
    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> values;
    };
    void load(const QString& sql, const QVariantList& params, bool withRowId);
    const Row& currentRow() const;
    Row readRow(qint64 rowid);
    int indexOrThrow(const QString& field) const;
    void checkOpen() const;

    Connection* m_conn = nullptr;
    QString m_table;
    QString m_rowKey = QStringLiteral("rowid"); // the column that identifies a row
    QString m_sql;
    QVariantList m_params;
    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> position
    std::vector<int> m_types;    // type codes; 0 = as stored
    std::vector<int> m_sizes;
    std::vector<Row> m_rows;
    int m_pos = -1;              // -1 before the first row, size() after the last
    bool m_onDeleted = false;    // the current row was deleted; m_pos is the row after it
    bool m_noMatch = false;
    EditMode m_mode = EditMode::None;
    Row m_buffer;
    std::vector<bool> m_changed;
    Bookmark m_lastModified = 0;
    int m_autoIndex = -1;
    int m_keyIndex = -1; // the field that is the row's key (on the server), -1 for the engine's rowid
    mutable std::vector<std::pair<const void*, std::vector<int>>> m_maps;
};

} // namespace kilvara::store
