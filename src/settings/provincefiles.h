#pragma once
// The year tables in the data folder: one file per taxation year,
// "PROV2011.ini" for 2011, with the year's published figures (taxyear.h). The
// program reads the copies in the data folder, so an administrator can change
// a rate there; a new data folder gets the shipped copies at the first start,
// and a new year needs only its file.
//
// File format: a section per province headed [ProvON] (any case) with lines
// key=value: GSTRate and PSTRate in percent (5 means 5 %; the GST rate holds the
// whole HST where HST applies), HSTProv and TaxOnTax "Y" or "N", and the
// GST/HST remittance factors RemitStandby (a fraction: 12/112) and
// RemitOperating (percent: 9), absent where none is published. A rate that
// changes within the year gets a section of its own from the day it applies,
// [ProvBC from 2013-04-01], with the keys that change. The section [Year]
// holds KmRate and KmRateSalesperson (dollars per km), QSTRemitStandby and
// QSTRemitOperating, and GSTRemitStandby and GSTRemitOperating for a
// province code that is none of the provinces. Lines starting with ";" are
// comments.
//
// A table is read and checked whole before it is used, and not believed in
// part: numbers are written with a point and no sign (9.975), rates lie
// between 0 and 30 %, per-km rates between 0 and 2 $, a standby factor is a
// fraction of at most 1 and an operating factor a percentage of at most 30;
// every province has its section with its four rates; a dated section lies
// inside the table's year (its sections may come in any order); no section
// or key is repeated; only a regular file of at most 256 KB is read.

#include "engine/taxyear.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <string_view>

namespace kilvara {

// "PROV2011.ini".
QString yearTableFileName(int year);

// The folder of the tables shipped with the program: the data folder of the
// installation the program runs from, else the source tree's data folder for
// a build-tree run, else the configured installed folder. Empty text when
// neither holds them.
QString shippedDataFolder();

// Copies every shipped year table that `dataFolder` lacks (an existing file
// is never replaced) and returns the names copied.
QStringList copyMissingProvinceFiles(const QString& dataFolder);

// The value text of `key` in the first section headed "[" + section + "]",
// or empty text when the section or key is absent. A file that cannot be
// read counts as absent.
std::string getIniSetting(const std::string& path, std::string_view section, std::string_view key);

// A year table the program does not believe, or cannot find: what() names
// the file, the line where there is one, and what is wrong
// (".../PROV2025.ini line 41: GSTRate "13,5" is not a number").
class YearTableRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a year has a table: in `folder` (the data folder), else among the
// shipped tables.
bool hasYearTable(const QString& folder, int year);
// The years with a table in `folder` or among the shipped tables, in order.
QList<int> yearsWithTables(const QString& folder);
// One line saying that a year has no table, where it was looked for and
// which years have one (in French when `french`).
QString missingYearTable(const QString& folder, int year, bool french = false);

// Reads and checks the tables of a run: the current year's from `folder`,
// else the shipped one, and the planning year's, or, when the planning year
// has no table yet, the last published year's under the planning year's
// number. A table without the year-wide figures (an older copy) takes them
// from the shipped table. A table that is missing or fails a check is
// refused whole (YearTableRefused), worded in French when `french`.
YearTables readYearTables(const QString& folder, int currentYear, bool french = false);

} // namespace kilvara
