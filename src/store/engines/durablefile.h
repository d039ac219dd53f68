#pragma once
// Replacing a database file by a freshly written one so that a crash or a
// power failure at any moment leaves one of the two files whole under the
// file's name: the new file's contents reach the disk before it takes the
// old one's name, and the name change itself is made durable. The new file
// keeps the old one's permissions, owner and group, so a file shared by a
// group of users stays theirs.
//
// Failures throw EngineError naming the cause (a full disk, a permission
// refused).

#include <QString>

namespace kilvara::store {

// Forces the contents of a file onto the disk. False when it cannot.
bool syncToDisk(const QString& path);

// Puts `source` in the place of `target` in one step (a reader sees either
// file whole), after forcing `source` onto the disk and giving it the mode,
// owner and group of `target` (as far as this process may set them). On
// failure `target` is unchanged.
void replaceFileDurably(const QString& source, const QString& target);

// Removes a database file of the program's own making (a working copy, a
// compacted file) together with the journal and write-ahead files SQLite may
// have left beside it: a journal left by an interrupted run would otherwise
// be played back into the next file of that name. False when something
// remains.
bool removeDatabaseFile(const QString& path);

} // namespace kilvara::store
