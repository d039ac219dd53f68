#pragma once
// Replacing a database file by a freshly written one so that a crash or a
// power failure at any moment leaves one of the two files whole under the
// file's name: the new file's contents reach the disk before it takes the
// old one's name, and the name change itself is made durable.

#include <QString>

namespace kilvara::store {

// Forces the contents of a file onto the disk. False when it cannot.
bool syncToDisk(const QString& path);

// Puts `source` in the place of `target` in one step (a reader sees either
// file whole), after forcing `source` onto the disk. False when it failed;
// `target` is then unchanged.
bool replaceFileDurably(const QString& source, const QString& target);

} // namespace kilvara::store
