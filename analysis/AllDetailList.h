#pragma once
// The list of every detail-ledger line of one account set for a range of months of one
// year (Zbmf14: carried-forward balances, voucher lines, month and year totals of every
// account and auxiliary subject), with the account's full name and the subject's name
// beside each line, read from two maps. A search text highlights the cells that hold it
// and the filter keeps only the lines that hold it; both look at the same shown texts
// (numbers as painted, commas left out), columns 1 to 18.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisGrid.h"

constexpr int kDetailColumns = 21;
constexpr int kDetailAuxIdColumn = 19, kDetailMarkColumn = 20;
constexpr int kDetailChoosable = 18;  // columns 1..18 have a check box

// The heading and width of column Col.
const char* AllDetailHeading(int col);
int AllDetailWidth(int col);

// The text painted in a cell: amounts (columns 10 to 12) "%12.2n", quantities and prices
// (13 to 18) "%12.4n", others as stored; trimmed.
std::string AllDetailShownText(int col, int row, const std::string& stored);
// Whether a shown cell text holds the search text (ASCII case ignored, commas left out of
// columns 10 and higher); an empty search text matches nothing.
bool AllDetailCellMatches(int col, const std::string& shown, const std::string& search);

class AllDetailList {
public:
    // The names beside the lines: kjkmEndALL and fzkmGL. False after the database's
    // message.
    bool OpenLookups(const std::string& dbName);
    // The lines of months M1..M2 of Year (texts as the fields hold them). False after a
    // message when a field holds no whole number or the query cannot be read.
    bool OpenAllDetailQuery(const std::string& dbName, const std::string& year,
                            const std::string& m1, const std::string& m2);
    bool HasRows() const { return !lines_.empty(); }
    void Close();

    static void InitAllDetailGrid(IAnalysisGrid& grid);
    static void ClearAllDetailGrid(IAnalysisGrid& grid);
    void FillAllDetailGrid(IAnalysisGrid& grid) const;
    // Widths of columns 0 to 18 back to the table's, then -1 for every unticked column.
    static void ApplyAllDetailColumns(IAnalysisGrid& grid,
                                      const std::array<bool, kDetailChoosable>& shown);
    // Keeps the data lines that hold Search in a shown cell of columns 1 to 18: old marks
    // cleared, matching lines marked "*", the others deleted. Lines keep their numbers.
    static void FilterAllDetailGrid(IAnalysisGrid& grid, const std::string& search);

private:
    struct Line {
        std::array<std::string, kDetailColumns> cells;
    };
    std::vector<Line> lines_;
    std::map<std::string, std::string> accountNames_, auxNames_;
};
