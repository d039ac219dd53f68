#pragma once
// The province tables in the data folder. The program reads the copies in
// the data folder, so an administrator can change a rate there; a new data
// folder gets the shipped copies at the first start.

#include <QString>
#include <QStringList>

namespace kilvara {

// The folder of the province tables shipped with the program: the data
// folder of the installation the program runs from, else the source tree's
// data folder for a build-tree run, else the configured installed folder.
// Empty text when neither holds them.
QString shippedDataFolder();

// Copies "PROV2011.ini" and "PROV2012.ini" from the shipped folder into
// `dataFolder` when they are missing there (an existing file is never
// replaced) and returns the names copied.
QStringList copyMissingProvinceFiles(const QString& dataFolder);


} // namespace kilvara
