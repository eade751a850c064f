#pragma once
// The list behind the two pickers (accounts; auxiliary subjects, summaries and other
// lists with initials): the rows of the picker's open query, read once when the query is
// opened, the type-ahead test that narrows them while the operator types, and the
// picker's grid that shows the rows it lets through.
//
// The test is the pickers' own condition, evaluated on the loaded rows: a column passes
// when its text lies between the typed text T and T + "做" (a prefix range; 做 sorts after
// the Chinese characters and letters in use) or contains T, compared as the database
// compares text (GBK order, ASCII letters without case); columns joined by OR. The typed
// text is only ever a value compared with the rows, never filter or SQL text: a quote or a
// % in it is a character like any other. A column without a value (Null) passes no test.
// No query runs per key.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/RecordSet.h"
#include "platform/text/StringGrid.h"

// Which column of the query plays which part; an empty name leaves the part out.
struct PickerRoles {
    std::string code, pinyin, wubi, name, attr, kind;
};

enum class PickerPart { Code, Pinyin, Wubi, Name, Attr, Kind };

// What a blank input (empty, or blanks only) means.
enum class BlankInput {
    RangeOnly,  // the account picker: the prefix range alone, with the text as typed
    AllRows     // the other pickers: no test at all
};

class PickerList {
public:
    // Reads every row of the query in its order (all rows: a filter of the query is not
    // looked at); the query's cursor is left where it was.
    void Load(db::RecordSet& query, const PickerRoles& roles);
    void Clear();
    int Count() const { return int(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    // The part's text of a row (empty when the part is left out or the value is Null).
    const std::string& Text(int row, PickerPart part) const;
    // Removes a row (after it was deleted from its table).
    void Remove(int row);

    // The rows whose code, pinyin, wubi or name passes the typed text, in list order.
    std::vector<int> Match(std::string_view typed, BlankInput blank) const;
    // The first row (from the top) whose part's text equals a value exactly; -1 when none.
    int Find(PickerPart part, std::string_view value) const;

private:
    struct Cell {
        std::string text;   // as read
        std::string lower;  // ASCII letters lowered, for the contains test
        bool null = true;
    };
    struct Row {
        Cell cells[6];
    };
    PickerRoles roles_;
    std::vector<Row> rows_;
    bool tested_[4] = {};  // code, pinyin, wubi, name present
};

// Moves a query to the first row (from its first) whose column's text equals the value
// exactly, stepping as the pickers do; false, with the query past its last row, when
// none does.
bool PositionQueryOn(db::RecordSet& query, std::string_view column, std::string_view value);

// A picker's grid showing the listed rows of the list: row r (from 1) holds the number r
// and the texts of the parts in the order given, from column 1 on; the heading row stays.
// The grid is first cut to one data row, as the grids of the pickers are refilled (the
// cursor goes to row 1, and rows after it come back blank); every listed row is written over
// what the grid held, rows beyond the list go, and an empty list leaves one blank row.
void FillPickerGrid(IStringGrid& grid, const PickerList& list, const std::vector<int>& rows,
                    std::span<const PickerPart> parts);
