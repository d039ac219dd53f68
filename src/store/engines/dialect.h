#pragma once
// The two database engines the program stores its data in, and what their
// SQL says differently.
//
// SQLite is the embedded default: one file per year in the data folder.
// PostgreSQL serves offices with many users: each year's data is a schema
// of one database (klv2011, klv2010), reached through a libpq connection
// URI. The tables, field names, order and types are the same on both:
//
//   program type   SQLite declared     PostgreSQL
//   Boolean        BOOLEAN             yesno (a domain over smallint: -1/0)
//   Integer        SHORT               smallint
//   Long           LONG                integer
//   Currency       CURRENCY            bigint (exact, in 1/10,000)
//   Date           DATETIME            date
//   Text(n)        TEXT(n)             varchar(n)
//   Memo           LONGTEXT            text
//   record number  INTEGER PRIMARY     integer identity primary key
//                  KEY AUTOINCREMENT
//
// Text compares and sorts without regard to case on both: SQLite through
// the NOCASE collation the connection installs, PostgreSQL through the ICU
// collation "nocase" of the schema (case-blind, accents kept apart).
//
// The store writes its statements in SQLite's words; translate() turns them
// into PostgreSQL's (quoted names in lower case as PostgreSQL folds the
// unquoted ones, the NOCASE and BINARY collations, the temporary schema,
// INSERT OR IGNORE, "IS ?", rowid). What cannot be said in both is asked of
// the dialect functions below.

#include "store/schema/schema.h"

#include <QString>

namespace kilvara::store {

// A database location: a file path, or a server's connection URI with the
// year's schema after '#' ("postgresql://host/db#klv2011").
bool isServerLocation(const QString& location);
// The location of a year's data on a server.
QString serverLocation(const QString& uri, int year);
// The parts of a server location.
QString serverUri(const QString& location);
QString serverSchema(const QString& location);
// A connection URI as the program may keep or show it: a password inside
// it, or anything that is not a postgresql:// or postgres:// URI, gives the
// reason it is refused; empty when it is fit. The options after '?' are
// judged as libpq reads them, decoded.
QString refusalOfServerUri(const QString& uri);
// The options after '?' of a fit connection URI as Qt's driver passes them
// to libpq (QSqlDatabase::setConnectOptions): keyword='value' pairs, each
// value quoted as libpq reads quoted values (\ and ' escaped), so that no
// value can stand for another option ("x dbname=other" stays one name).
QString serverConnectOptions(const QString& uri);

// The statement for PostgreSQL.
QString translateForServer(const QString& sql);

// The declared type of a field on an engine.
QString declaredType(const FieldDef& f, Engine engine);

// The column that identifies a row of a table (SQLite's rowid, the record
// number on PostgreSQL, the vehicle's number in the work table).
QString rowKey(const TableLayout* layout, Engine engine);

} // namespace kilvara::store
