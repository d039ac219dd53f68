#pragma once
// The year tables in the data folder: one file per taxation year,
// "PROV2011.ini" for 2011, with the year's published figures (taxyear.h). The
// program reads the copies in the data folder, so an administrator can change
// a rate there; a new data folder gets the shipped copies at the first start,
// and a new year needs only its file.
//
// File format: a section per province headed [ProvON] (any case, anywhere in
// the line) with lines key=value (blanks before the key allowed, none before
// "="): GSTRate and PSTRate in percent (5 means 5 %; the GST rate holds the
// whole HST where HST applies), HSTProv and TaxOnTax "Y" or "N", and the
// GST/HST remittance factors RemitStandby (a fraction: 12/112) and
// RemitOperating (percent: 9), absent where none is published. A rate that
// changes within the year gets a section of its own from the day it applies,
// [ProvBC from 2013-04-01], with the keys that change. The section [Year]
// holds KmRate and KmRateSalesperson (dollars per km), QSTRemitStandby and
// QSTRemitOperating, and GSTRemitStandby and GSTRemitOperating for a
// province code that is none of the provinces.

#include "engine/taxyear.h"

#include <QString>
#include <QStringList>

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
// read is reported through errorMsg and counts as absent.
std::string getIniSetting(const std::string& path, std::string_view section, std::string_view key);

// Reads the tables of a run from `folder`: the current year's (a missing or
// malformed table is told through errorMsg and its figures count as 0) and
// the planning year's, or, when the planning year has no table yet, the last
// published year's under the planning year's number. A table without the
// year-wide figures (an older copy) takes them from the shipped table.
YearTables readYearTables(const QString& folder, int currentYear);

} // namespace kilvara
