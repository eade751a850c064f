#pragma once
// Fills the template database (cwFrm.mdb) with the charts, auxiliary subjects, period-end
// rule templates and descriptions of the accounting systems, from the text under
// data/templates/.
#include <string>

// Loads every chart, auxiliary subject and rule template of the folder into the database at frmPath
// (whose zdGL0 rows exist already: their descriptions are filled in), with pinyin and
// wubi initials computed from the names. All or nothing; false with a message on a fault.
bool LoadTemplatesIntoFrm(const std::string& frmPath, const std::string& folder,
                          std::string& error);
