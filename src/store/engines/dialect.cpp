/*
 * Classifies and splits database locations, checks PostgreSQL connection URIs and turns their
 * options into driver options, and rewrites SQLite-worded statements and column types for
 * PostgreSQL. A server location is a connection URI with the year's schema after the last '#':
 * serverLocation builds it, and serverUri and serverSchema take it apart. Every function here that
 * reads a URI strips the schema through serverUri first. serverConnectOptions checks nothing
 * itself, and its input is described as a fit URI, one that refusalOfServerUri accepted.
 * translateForServer scans the statement once, copying literals as they are and replacing a few
 * keywords only where a word starts.
 */
#include "store/engines/dialect.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace kilvara::store {

namespace {

// The split is made at the last occurrence of this mark, so the schema part never contains one.
const QLatin1Char kSchemaMark('#');

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The next word of the statement at `i` (letters, digits, underscores), or
// an empty view when another character stands there.
QStringView wordAt(const QString& sql, qsizetype i)
{
    qsizetype j = i;
    while (j < sql.size() && isWordChar(sql[j]))
        ++j;
    // With i at the end or at a non-word character, j stays at i and the view is empty, which
    // same() matches against no keyword.
    return QStringView(sql).mid(i, j - i);
}

// Returns sql.size() when only spaces remain, so callers test after < sql.size() before they
// index.
qsizetype skipSpaces(const QString& sql, qsizetype i)
{
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return i;
}

bool same(QStringView word, const char* keyword)
{
    // The view holds a whole word, so "IS" matches "is" but not "ISNULL".
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isServerLocation(const QString& location)
{
    // Only the scheme is tested, without regard to case; whether the rest is well formed is judged
    // by refusalOfServerUri.
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString serverLocation(const QString& uri, int year)
{
    return serverUri(uri) + kSchemaMark + QStringLiteral("klv%1").arg(year);
}

QString serverUri(const QString& location)
{
    const qsizetype mark = location.lastIndexOf(kSchemaMark);
    return mark < 0 ? location : location.left(mark);
}

QString serverSchema(const QString& location)
{
    const qsizetype mark = location.lastIndexOf(kSchemaMark);
    // Lowered because PostgreSQL folds unquoted names; a location without a mark, such as a file
    // path, has an empty schema.
    return mark < 0 ? QString() : location.mid(mark + 1).toLower();
}

QString refusalOfServerUri(const QString& uri)
{
    if (!isServerLocation(uri))
        return QStringLiteral("'%1' is not a PostgreSQL connection URI (postgresql://user@host:port/database).")
            .arg(uri);
    // StrictMode makes QUrl reject malformed percent encodings and characters that are not
    // allowed, instead of correcting them.
    const QUrl url(serverUri(uri), QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("'%1' is not a valid connection URI: %2").arg(uri, url.errorString());
    // A password may sit in the user-info part or in a "password" query option, with the key
    // compared without case; either one refuses the URI.
    bool passwordInQuery = false;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items)
        passwordInQuery = passwordInQuery || key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
    if (!url.password().isEmpty() || passwordInQuery)
        return QStringLiteral("The connection URI holds a password. Kilvara Auto never keeps or shows passwords: "
                              "remove it from the URI and put it in ~/.pgpass (or the file PGPASSFILE names), "
                              "or in the PGPASSWORD environment variable.");
    // Every key must be a non-empty plain word and every decoded value free of ';', because
    // serverConnectOptions joins the pairs with ';'.
    for (const auto& [key, value] : items) {
        // libpq's options are named by plain words; Qt's driver turns every
        // ';' of the options into a space, which would change the value.
        if (key.isEmpty() || !std::all_of(key.begin(), key.end(), isWordChar))
            return QStringLiteral("The connection URI names an option '%1' that is no libpq connection option.")
                .arg(key);
        if (value.contains(QLatin1Char(';')))
            return QStringLiteral("The connection URI's option %1 holds a ';', which cannot be passed on to the "
                                  "server as written.")
                .arg(key);
    }
    return {};
}

QString serverConnectOptions(const QString& uri)
{
    QStringList options;
    // The pair is taken by value, so the escaping below edits only this copy.
    for (auto [key, value] : QUrlQuery(QUrl(serverUri(uri))).queryItems(QUrl::FullyDecoded)) {
        // Backslashes are doubled before quotes are escaped; in the other order, the backslash
        // added before each quote would be doubled as well.
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        value.replace(QLatin1Char('\''), QLatin1String("\\'"));
        options << key + QStringLiteral("='") + value + QLatin1Char('\'');
    }
    // For example, "?sslmode=require&application_name=O'Hara" gives
    // sslmode='require';application_name='O\'Hara'.
    return options.join(QLatin1Char(';'));
}

QString translateForServer(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    // Set by any INSERT OR IGNORE; the ON CONFLICT clause is then appended once, after the whole
    // text, not after each INSERT.
    bool ignoreConflicts = false;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // A string literal, as it is ('' inside stays).
            qsizetype j = i + 1;
            while (j < sql.size()) {
                // A quote ends the literal unless another quote follows it, and a doubled quote is
                // stepped over as a pair. With no closing quote, j reaches sql.size() and mid
                // clamps the length, so the rest of the text is copied.
                if (sql[j] == QLatin1Char('\'') && (j + 1 >= sql.size() || sql[j + 1] != QLatin1Char('\'')))
                    break;
                j += sql[j] == QLatin1Char('\'') ? 2 : 1;
            }
            out += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A quoted name: PostgreSQL keeps the case of quoted names and
            // folds unquoted ones to lower case; the tables are made in lower case.
            qsizetype j = sql.indexOf(QLatin1Char('"'), i + 1);
            // A doubled "" inside the name is stepped over; an unclosed name runs to the end. The
            // whole name, quotes included, is lowered: "VehicleNumber" becomes "vehiclenumber".
            while (j >= 0 && j + 1 < sql.size() && sql[j + 1] == QLatin1Char('"'))
                j = sql.indexOf(QLatin1Char('"'), j + 2);
            if (j < 0)
                j = sql.size() - 1;
            out += QStringView(sql).mid(i, j + 1 - i).toString().toLower();
            i = j + 1;
            continue;
        }
        // Keywords match only as whole words: at a word start the whole word is read and skipped
        // at once, so "myrowid" is copied unchanged.
        if (!isWordChar(c) || (i > 0 && isWordChar(sql[i - 1]))) {
            out += c;
            ++i;
            continue;
        }
        const QStringView word = wordAt(sql, i);
        const qsizetype after = skipSpaces(sql, i + word.size());
        if (same(word, "COLLATE")) {
            const QStringView name = wordAt(sql, after);
            // The keyword, the spaces after it and the name are all replaced: "COLLATE   NoCase"
            // becomes "COLLATE nocase". Any other collation name falls through and is copied as
            // written.
            if (same(name, "NOCASE") || same(name, "BINARY")) {
                out += same(name, "NOCASE") ? QStringLiteral("COLLATE nocase") : QStringLiteral("COLLATE \"C\"");
                i = after + name.size();
                continue;
            }
        } else if (same(word, "temp") && after < sql.size() && sql[after] == QLatin1Char('.')) {
            // Only the word is replaced; the spaces and the '.' after it are copied on the next
            // passes.
            out += QStringLiteral("pg_temp");
            i += word.size();
            continue;
        } else if (same(word, "rowid")) {
            out += QStringLiteral("ctid");
            i += word.size();
            continue;
        } else if (same(word, "IS") && after < sql.size() && sql[after] == QLatin1Char('?')) {
            // Only the word IS is replaced, so "a IS ?" becomes "a IS NOT DISTINCT FROM ?".
            out += QStringLiteral("IS NOT DISTINCT FROM");
            i += word.size();
            continue;
        } else if (same(word, "INSERT")) {
            const QStringView next = wordAt(sql, after);
            const qsizetype afterOr = skipSpaces(sql, after + next.size());
            if (same(next, "OR") && same(wordAt(sql, afterOr), "IGNORE")) {
                out += QStringLiteral("INSERT");
                // i jumps past the 6 letters of IGNORE, so "insert or ignore into t" becomes
                // "INSERT into t", keeping the space before "into".
                i = afterOr + 6;
                ignoreConflicts = true;
                continue;
            }
        }
        // Any other word is copied whole, in its original case.
        out += word;
        i += word.size();
    }
    if (ignoreConflicts)
        out += QStringLiteral(" ON CONFLICT DO NOTHING");
    return out;
}

QString declaredType(const FieldDef& f, Engine engine)
{
    // SQLite takes the single-argument overload; on PostgreSQL an auto-increment field takes the
    // identity key whatever its type.
    if (engine == Engine::SQLite)
        return declaredType(f);
    if (f.autoIncrement)
        return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    switch (f.type) {
    case kBoolean: return QStringLiteral("yesno");
    case kInteger: return QStringLiteral("SMALLINT");
    case kLong: return QStringLiteral("INTEGER");
    case kCurrency: return QStringLiteral("BIGINT");
    case kDate: return QStringLiteral("DATE");
    case kMemo: return QStringLiteral("TEXT");
    // Every other type, text among them, becomes VARCHAR of the field's size.
    default: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    }
}

QString rowKey(const TableLayout* layout, Engine engine)
{
    // On SQLite, or without a layout, the key is rowid. On PostgreSQL the auto-increment field
    // comes first, then VehicleNumber for the work table. Any other table falls back to rowid,
    // which translateForServer turns into ctid.
    if (engine == Engine::PostgreSQL && layout) {
        if (const FieldDef* key = layout->autoIncrementField())
            return quoteName(key->name);
        // The work table holds each vehicle once, under its own number.
        if (layout->name.compare(QLatin1String(kWorkTable), Qt::CaseInsensitive) == 0)
            return quoteName(QStringLiteral("VehicleNumber"));
    }
    return QStringLiteral("rowid");
}

} // namespace kilvara::store
