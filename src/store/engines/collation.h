#pragma once
// The order of texts on a database connection. SQLite's own NOCASE folds
// ASCII letters only, so "école ltée" would not find "École Ltée" and
// "École" would sort after "Zeta". Each connection of the program replaces
// NOCASE by the program's text order (textCollator: case-blind, accented
// letters included, in the user's language). Every text column is declared
// NOCASE, so every comparison and ORDER BY of text uses it; the files stay
// readable by any SQLite tool, which falls back to SQLite's own NOCASE.

class QSqlDatabase;

namespace kilvara::store {

// Installs the program's NOCASE on an open connection; throws EngineError
// when the engine refuses it.
void installTextCollation(QSqlDatabase& db);

} // namespace kilvara::store
