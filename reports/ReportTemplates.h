#pragma once
// The report templates of the accounting systems (sysdata/bbdy_zd<N>.xlsx, the workbook a
// new account set's report definition is copied from) are kept as text, data/reports/
// bbdy_zd<N>.txt, and made into workbooks at build time. The text names each statement's
// lines and, per line, one amount expression over account codes that every amount column
// turns into a report formula of its own period (year-end and opening balances, the month
// and the year to date); totals refer to other lines by their line numbers and become
// spreadsheet formulas. data/reports/README.md describes the format.
//
// Promises: a text that does not follow the format is refused with the line it stopped
// at; every formula written is the engine's report formula language or a plain sum of
// cells, never anything else.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace rpt {

// What an amount column shows: balances at the end of the report month (End) or at the
// start of the year (Start); movements of the report month (Month) or of the year up to
// it (Year).
enum class Period { End, Start, Month, Year };

struct AmountColumn {
    std::string heading;
    Period period = Period::End;
};

// One side of a statement: the item column, the line-number column and the amounts. A
// balance sheet has two sides next to each other, the other statements one.
struct Side {
    std::string itemHeading, lineHeading;
    std::vector<AmountColumn> amounts;
};

struct Item {
    std::string label;
    std::string line;        // the line number as shown; empty for headings
    std::string expression;  // empty for headings; "a;b;c" for a group of columns per period
    std::string tag;         // a mark the template tests look for: assets, claims, result, cashnet
};

struct Sheet {
    std::string name, title, code;
    std::vector<Side> sides;
    std::vector<std::vector<Item>> rows;  // one item per side
    std::vector<std::string> notes;
};

struct Template {
    int zdbh = 0;
    std::string system;
    std::vector<std::string> surplus;  // the accounts the income statement closes into
    std::vector<std::string> money;    // the monetary accounts (for the cash-flow rests)
    // Income and expense accounts closed elsewhere than into the surplus accounts (以前年度
    // 损益调整 into 利润分配): the checks of the templates close them so.
    std::map<std::string, std::string> closedInto;
    // Cost accounts closed with the expenses (a canteen's 伙食成本) rather than kept as stock.
    std::vector<std::string> closedCosts;
    std::vector<Sheet> sheets;
};

// The accounts of a cash-flow statement's other lines, for the lines that take the rest of
// the inflows ("inrest") and outflows ("outrest"): comma lists of the monetary accounts and
// of every account the statement's in() or out() terms name.
struct CashRests {
    std::string in, out;
};

bool ParseTemplate(const std::string& text, Template& out, std::string& error);

// A cell of the laid-out workbook: its text (a "?" report formula, a "=" spreadsheet
// formula or plain text), and what it is.
struct Cell {
    int sheet = 0, row = 0, col = 0;
    std::string text;
    bool amount = false;
    Period period = Period::End;
    std::string tag;
};

// The cells of every sheet: title, code, header (unit, period, currency), column headings,
// the lines and the notes. False with the line and reason when an expression is wrong
// (an unknown line number, a term its column's period has no figure for).
bool LayOutTemplate(const Template& tpl, std::vector<Cell>& cells, std::string& error);

// The workbook of a template, formatted (fonts, borders, widths, number formats).
std::unique_ptr<wb::Workbook> BuildTemplateWorkbook(const Template& tpl);

// The report formula of one expression for one period; false with the reason when the
// expression holds a line reference (a spreadsheet formula, see LayOutTemplate) or a term
// the period has no figure for.
bool AmountFormula(const std::string& expression, Period period, std::string& formula,
                   std::string& error, const CashRests& rests = CashRests());

// The account codes a report formula names (in cw() and the cash and account flows).
std::vector<std::string> FormulaAccountCodes(const std::string& formula);

}  // namespace rpt
