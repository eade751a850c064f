#pragma once
// The shelf of handy workbooks: the .xls and .xlsx files of the installation's 其他/
// folder (the ending compared without regard to ASCII case). The program never reads
// them for its own work; the user adds, deletes, opens them and lists their sheets.
// Names keep their letters as they are; two names that differ only in ASCII case are the
// same workbook for the shelf, as they would be on the desktop the files come from.
#include <string>
#include <vector>

// The shelf's file names, in the list's order (GBK order, ASCII case ignored).
std::vector<std::string> ShelfWorkbooks(const std::string& shelfFolder);

struct ShelfAddResult {
    enum class Kind { Added, FromShelf, Duplicate, Failed } kind = Kind::Failed;
    std::string name;    // the name the workbook has on the shelf
    std::string reason;  // why the copy failed
};
// Copies Path onto the shelf under its own name. Refused when Path lies in the shelf
// folder itself or the shelf holds the name already; the copy is written under a
// scratch name and put in place whole, never over a file.
ShelfAddResult AddToShelf(const std::string& shelfFolder, const std::string& path);
// Removes the named workbook; false with Reason when the system refuses. A name that is
// not there any more counts as removed.
bool DeleteFromShelf(const std::string& shelfFolder, const std::string& name, std::string& reason);
// The sheet names of a workbook, read in-process; an empty list with Error when it
// cannot be read.
std::vector<std::string> WorkbookSheetNames(const std::string& path, std::string& error);
