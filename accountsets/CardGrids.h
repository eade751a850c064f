#pragma once
// What the two card grids share, the fixed-asset cards (AssetCards.h) and the
// amortisation and accrual items (AmortItems.h): the look-ups of one account set that
// turn the codes and ids a card stores into the names the grid shows, the reading of
// the numbers typed into cells, the limits that keep a typed cell within what its
// column can hold, the years and months a card may hold (the card import holds its
// workbook cells to them too), and the saving of the changed rows.
//
// Both grids have two header rows; their data rows begin at row 2 and a row's number
// as the operator sees it is its index minus one. Cells are text as the grid holds it.
//
// Promises: a text that is no number reads as 0 (a lone sign or point too), never an
// error; the look-ups are read once when a set is opened and answer from memory.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

constexpr int kCardFirstRow = 2;

// A leaf account as the card grids show it: its full name and attribute.
struct CardAccount {
    std::string mc;
    int sx = 0;
};
// An auxiliary subject as the card grids show it.
struct CardSubject {
    int64_t id = 0;
    int bh = 0;
    std::string mc;
    int sx = 0;
};

// The three queries a card window keeps for its set: the leaf accounts
// ("select * from kjkmEndALL order by dm"), all auxiliary subjects
// ("select id,bh,mc,sx,py from fzkmGL order by py") and the cards of its kind.
class CardSetQueries {
public:
    // Opens the three on the set's database (bare file name). False after the data
    // layer's message; nothing is then open.
    bool Open(const std::string& dbName, const std::string& cardsSql);
    void Close();
    bool IsOpen() const { return cards && cards->Active(); }

    DbQuery accounts, subjects, cards;

    // The leaf account whose code is the first 20 bytes of Code, trimmed; null when none.
    const CardAccount* Account(std::string_view code) const;
    // The subject with that id; null when none (or the id is not above 0).
    const CardSubject* Subject(int64_t id) const;
    // Whether a subject of one of the kinds is named Name (compared as the database
    // compares names: without regard to ASCII case, trimmed).
    bool SubjectNamed(std::string_view name, const std::vector<int>& kinds) const;

private:
    std::unordered_map<std::string, CardAccount> accountsByCode_;
    std::unordered_map<int64_t, CardSubject> subjectsById_;
    std::vector<CardSubject> subjectList_;
};

// The value of a number cell: a decimal number, or 0 for anything else (empty, a lone
// sign or point, text, a value beyond the double range).
double CardNumber(std::string_view text);
// The amount cells Cols of every row marked changed (MarkCol) within the bound of a stored
// figure (kFigureBound); false after the message naming the first row and column beyond
// it ("第 n 行的[" heading "]超出了范围…").
struct CardFigureCol {
    int col;
    const char* heading;
};
bool CardFiguresFit(const IStringGrid& grid, int markCol,
                    std::initializer_list<CardFigureCol> cols);
// The value of a whole-number cell: 0 unless the text is an optional sign and digits
// within the range of the 16-bit column it goes to.
int CardWholeNumber(std::string_view text);
// A cell of a card grid (column, row); -1 for none.
struct CardCell {
    int col = -1;
    int row = -1;
};
// A year or month cell of a card (a start, a purchase), which of the two it holds, and the words
// that name it in a refusal ("开始折旧", "购买").
enum class CardPeriodPart { Year, Month };
struct CardPeriodCol {
    int col;
    CardPeriodPart part;
    const char* words;
};
// Whether a year or month a card holds is one: a year of four digits (1000 to 9999), a month
// of the year (1 to 12). A 0 is neither: a year or month not given is an empty cell, which
// the callers pass before they ask. Every door that writes a card's year or month (the card
// windows, the card import) holds it to this.
bool CardPeriodFits(CardPeriodPart part, int64_t value);
// What a refused year or month breaks, with the value as its cell holds it ("月份只能是 1 到
// 12，不能是：13", "年份只能是 1000 到 9999，不能是：24"): each door frames it in its own words.
std::string CardPeriodRuleText(CardPeriodPart part, std::string_view written);
// The year and month cells Cols of every data row, row by row in the order given, each empty
// (none given) or a year of four digits (1000 to 9999) or a month of the year (1 to 12); false
// after the message on the first that is neither ("开始折旧的月份有错！\n\n月份只能是 1 到 12，
// 不能是：13\n\n请见：第 1 行", "…的年份有错！\n\n年份只能是 1000 到 9999，不能是：24…"),
// whose cell is then in Wrong. A 0 is no year or month: one not given is an empty cell.
bool CardPeriodsFit(const IStringGrid& grid, std::initializer_list<CardPeriodCol> cols,
                    CardCell* wrong = nullptr);
// The text of a stored year or month for its cell: empty for none (null or 0), so that a 0
// typed is told from a month not given.
std::string CardPeriodText(const db::Value& value);
// The text of a stored id for a hidden column: the number, "0" for null or 0.
std::string CardIdText(const db::Value& value);
// The text of a stored code, trimmed, as the first 20 bytes the look-up compares.
std::string CardCodeText(const db::Value& value);
// The id in a hidden id cell: its trimmed digits (at most 18), 0 for anything else.
int64_t CardIdOf(const std::string& text);
// A text cell as a card stores it: empty text as Null, as a posted record stores it.
db::Value CardTextValue(const std::string& text);

// What a cell of a card grid takes from the keyboard.
enum class CardCellKind {
    Fixed,    // shown only (names, row numbers, hidden columns)
    Text,     // free text up to the column's width
    Digits,   // a whole number of at most kCardDigitsMax digits
    Decimal,  // a signed number with at most 2 decimals
    Picker,   // filled by a picker, cleared by Delete or Backspace
    Choice,   // chosen from a list over the cell
};
constexpr int kCardDigitsMax = 4;

// A column of a card grid: its two header captions, its design width (-1 hidden), what
// it takes from the keyboard and, for text, the column's width in characters.
struct CardColumn {
    const char* heading0;
    const char* heading1;
    int width;
    CardCellKind kind;
    int maxChars;
};

// Characters in a UTF-8 text (code points, as the database counts a text's width).
int CardCharCount(std::string_view text);
// The text cut to at most MaxChars characters (whole characters only).
std::string CardCutToChars(std::string_view text, int maxChars);
// Whether a key typed into a cell of the kind and width (characters) may go in: the
// cell's text (as the editor holds it) with SelectedChars characters selected would
// grow beyond the limit. Backspace and control characters always pass.
bool CardKeyFits(CardCellKind kind, int maxChars, std::string_view text, int selectedChars,
                 char32_t key);

// The changed marks ("*" in MarkCol) of the data rows.
bool AnyCardMarked(const IStringGrid& grid, int markCol);
void ClearCardMarks(IStringGrid& grid, int markCol);
// The number of the data row as the operator sees it (row − 1), as text.
std::string CardRowNumber(int row);

// How one kind of card is saved: the column of the changed mark, the statement that
// updates one card (it names the card by its id and kind, so a card of another kind is
// never touched) with the values of a row in its order, and the words and the column
// that name a card in the refusal when the card is gone.
struct CardSave {
    int markCol;
    const char* updateSql;
    std::function<db::Params(int row)> values;
    const char* kindWords;  // "固定资产", "摊销或预提项目"
    int nameCol;
};
// Writes every marked row in one transaction. A row whose card is no longer in the set
// (the update changes no record) refuses the save with its message and nothing is
// written; a database failure shows the database's message. False in both cases.
bool SaveCardRows(const std::string& dbName, const IStringGrid& grid, const CardSave& save);

// "[" start year "." start month "～" bookkeeping year "." bookkeeping month "]".
std::string CardPeriodCaption(const std::string& beginYear, const std::string& beginMonth,
                              const std::string& jzYear, const std::string& jzMonth);

// The hint both windows show when a picker column takes a typed key.
extern const char* const CardPickerKeyHint;
