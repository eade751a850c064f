#pragma once
// What the chart window (会计科目与辅助科目设置) shows and opens, without a window: the
// statements of its chart and auxiliary-subject queries, the cells of its two grids, the
// quick filters, which kind of auxiliary subject an account may use, the coding rule as
// level tables, the used lists of its colouring, the attribute table of the editors' F6
// and the entries of the dedication list.
//
// Promises: the typed filter text is only ever a value compared with the rows (the
// pickers' test: a prefix range or a part of the code, initials or name), never filter or
// SQL text; the kind conditions are fixed texts chosen by an index. The grids' cells are
// computed from the open queries as they stand; the queries' cursors and filters are
// left as they were. Refuses nothing; a query that cannot be opened shows the
// database's message.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accountsets/ChartModel.h"
#include "core/MyDBUtils.h"

// ----- Queries --------------------------------------------------------------------------

// The chart "select * from kjkmGL order by dm " of the set's database (bare file name),
// updatable, into Query (opened afresh). False after the database's message.
bool OpenChartQuery(DbQuery& query, const std::string& dbName);
// The auxiliary subjects of one kind of the chart window's list (index 0..6: 户头, 实物,
// 项目, 部门, 单位, 固定资产, 摊销或预提, partners included; any other index selects none),
// "select * from fzkmGL where <kind> order by mc", updatable.
bool OpenAuxKindQuery(DbQuery& query, const std::string& dbName, int kindIndex);

// The used lists of the colouring; false after the database's message (the list is left
// empty).
bool LoadUsedAccountCodes(UsedAccountCodes& codes, const std::string& dbName);
bool LoadUsedAuxSubjects(UsedAuxSubjects& ids, const std::string& dbName);

// ----- The coding rule ------------------------------------------------------------------

// The rule's digits as levels 1..8 (index 0 is level 1): the segment lengths, the code
// length up to each level, and the whole length. Levels beyond the rule hold 0; a
// character that is no digit counts 0.
struct RuleLevels {
    std::array<int, 8> levelLen{};
    std::array<int, 8> cumLen{};
    int codeLength = 0;
};
RuleLevels CodingRuleLevels(std::string_view rule);

// ----- The chart grid -------------------------------------------------------------------

constexpr int kChartGridCols = 9;
// 行号, 科目代码, 科目名称 (four blanks per level below the first, then the name), 属性,
// 类别, 方向, 货币, 末级, 备注.
using ChartGridRow = std::array<std::string, kChartGridCols>;

// Which accounts the display option shows.
enum class ChartShow { All = 0, WithAttribute = 1, WithoutAttribute = 2 };

// The rows of the chart query (every row, in its order, whatever its filter) that the
// typed text passes, or with a blank text those the option shows; numbered from 1.
std::vector<ChartGridRow> ChartGridRows(db::RecordSet& chart, ChartShow show,
                                        std::string_view typed);
// The text of the 类别 column: 资产, 负债, 权益, 收入, 成本, 预算结余, 预算收入, 预算支出, any
// other value 费用.
std::string ChartCategoryText(int lb);

// ----- The auxiliary-subject grid -------------------------------------------------------

constexpr int kAuxGridCols = 14;
constexpr int kAuxIdCol = 13;
using AuxGridRow = std::array<std::string, kAuxGridCols>;

// The headings and widths of the kind's layout (-1: no kind; 5 the fixed-asset layout, 6
// the amortisation layout, the others the contact layout). A width of -1 hides a column;
// the ID column is 0 wide.
std::array<std::string, kAuxGridCols> AuxGridHeadings(int kindIndex);
std::array<int, kAuxGridCols> AuxGridWidths(int kindIndex);
// The rows of the auxiliary query (every row, in its order) whose initials or name the
// typed text passes (all for a blank text), filled as the kind's layout shows them and
// numbered from 1; column 13 holds the id.
std::vector<AuxGridRow> AuxGridRows(db::RecordSet& aux, int kindIndex, std::string_view typed);
// The caption under the grid after a fill: " 共 " + count + " 条记录".
std::string AuxCountCaption(size_t count);

// ----- Which subjects an account may use ------------------------------------------------

// The kind index (0..6) of the subjects an account of the attribute (as the grid shows it:
// 户头, 日记账, 实物 ...) may use; -1 for none.
int AuxKindIndexOfAttribute(std::string_view attributeText);
// The kind's name for the hint: the attribute text, except 户头 for 日记账, 实物 for
// 实物加数量 and 固定资产 for the two fixed-asset attributes.
std::string AuxKindNameOfAttribute(std::string_view attributeText);
// The two hint lines above the auxiliary grid after a click on an account (code, name as
// trimmed, attribute text); with no code both are empty.
std::array<std::string, 2> AccountUseHint(std::string_view code, std::string_view name,
                                          std::string_view attributeText);
// The two lines shown while no account decides the kind.
extern const char* const AuxHintLine1;
extern const char* const AuxHintLine2;

// ----- The attribute table and the dedication list --------------------------------------

struct AttributedAccount {
    std::string dm, mc;
    int sx = 0, jc = 1;
};
// The accounts that carry an attribute, ordered by code or by attribute code. A list
// that cannot be read shows the database's message and is empty.
std::vector<AttributedAccount> AccountsWithAttribute(const std::string& dbName, bool byAttribute);
// A level's name with four blanks per level below the first.
std::string IndentedAccountName(std::string_view mc, int jc);

// The name (mc) of the chart's account with that code; empty when there is none. The
// cursor is restored.
std::string AccountNameInChart(db::RecordSet& chart, std::string_view code);

// One entry of the dedication window's account list: the first 20 bytes of the code
// padded with blanks, the name, 100 blanks and the attribute.
std::string DedicationListEntry(std::string_view dm, std::string_view mc, int sx);
// The accounts of the chart query with an attribute, in its order (the cursor is restored).
std::vector<AttributedAccount> AttributedAccountsOf(db::RecordSet& chart);
