/*
 * Turns account figures into voucher lines by way of a grid. A query's rows fill the grid with the
 * quantity and amount of one kind, ticked rows may pass through a formula whose results go into
 * columns of their own, and the ticked rows are then copied into the entry grid. The fetch grid is
 * the state these steps share, so a row has to be evaluated after its formula changes and
 * CheckFetchGrid has to pass before WriteFetchToVoucher or SaveFetchScheme, which do not run that
 * check themselves. Schemes store the ticked rows' codes and formulas, and applying one recomputes
 * the results from the figures then in the grid.
 */
#include "vouchers/VoucherFetch.h"

#include <set>
#include <tuple>

#include "core/My4Operations.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherTemplates.h"

// The index is the kind number that figures() switches on, so the order here and the cases there
// have to change together. Index 5 has no case of its own and is served by the default.
const char* const kFetchKindNames[11] = {"年初余额",
                                         "本月借方",
                                         "本月贷方",
                                         "本年借方累计",
                                         "本年贷方累计",
                                         "月末余额",
                                         "本月借方减贷方",
                                         "本月贷方减借方",
                                         "本年借方累计减贷方累计",
                                         "本年贷方累计减借方累计",
                                         "月初余额"};

namespace {

// Column positions of JDY_YM_Kmfz6, found once per fill.
struct FigureColumns {
    // Positions, not values: they hold only for the record set they were looked up in. A negative
    // position marks a column the set lacks, which num and text turn into 0 and an empty string.
    int ncSL, ncJE, jfslYJ, jfjeYJ, dfslYJ, dfjeYJ, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ, slYE, jeYE;
    int kjdm, kjkmmc, fzkmmc, kjfx, fzdm1, fzkmsx, kjsx, kjlb;
    explicit FigureColumns(const db::RecordSet& q)
        : ncSL(q.FieldIndex("ncSL")),
          ncJE(q.FieldIndex("ncJE")),
          jfslYJ(q.FieldIndex("jfslYJ")),
          jfjeYJ(q.FieldIndex("jfjeYJ")),
          dfslYJ(q.FieldIndex("dfslYJ")),
          dfjeYJ(q.FieldIndex("dfjeYJ")),
          jfslLJ(q.FieldIndex("jfslLJ")),
          jfjeLJ(q.FieldIndex("jfjeLJ")),
          dfslLJ(q.FieldIndex("dfslLJ")),
          dfjeLJ(q.FieldIndex("dfjeLJ")),
          slYE(q.FieldIndex("slYE")),
          jeYE(q.FieldIndex("jeYE")),
          kjdm(q.FieldIndex("kjdm")),
          kjkmmc(q.FieldIndex("kjkmmc")),
          fzkmmc(q.FieldIndex("fzkmmc")),
          kjfx(q.FieldIndex("kjfx")),
          fzdm1(q.FieldIndex("fzdm1")),
          fzkmsx(q.FieldIndex("fzkmsx")),
          kjsx(q.FieldIndex("kjsx")),
          kjlb(q.FieldIndex("kjlb")) {}
};

double num(db::RecordSet& q, int col) { return col < 0 ? 0.0 : q.Fields(col).AsFloat(); }
std::string text(db::RecordSet& q, int col) {
    return col < 0 ? std::string() : q.Fields(col).AsString();
}

// Kinds 0 to 4 read a stored pair, 6 to 9 subtract one side from the other, and 10 is worked back
// from the month-end balance. Kind 5 and a number outside the list both get the month-end balance.
KindFigures figures(db::RecordSet& q, const FigureColumns& c, int kind) {
    switch (kind) {
        case 0:
            return {num(q, c.ncSL), num(q, c.ncJE)};
        case 1:
            return {num(q, c.jfslYJ), num(q, c.jfjeYJ)};
        case 2:
            return {num(q, c.dfslYJ), num(q, c.dfjeYJ)};
        case 3:
            return {num(q, c.jfslLJ), num(q, c.jfjeLJ)};
        case 4:
            return {num(q, c.dfslLJ), num(q, c.dfjeLJ)};
        case 6:
            return {num(q, c.jfslYJ) - num(q, c.dfslYJ), num(q, c.jfjeYJ) - num(q, c.dfjeYJ)};
        case 7:
            return {num(q, c.dfslYJ) - num(q, c.jfslYJ), num(q, c.dfjeYJ) - num(q, c.jfjeYJ)};
        case 8:
            return {num(q, c.jfslLJ) - num(q, c.dfslLJ), num(q, c.jfjeLJ) - num(q, c.dfjeLJ)};
        case 9:
            return {num(q, c.dfslLJ) - num(q, c.jfslLJ), num(q, c.dfjeLJ) - num(q, c.jfjeLJ)};
        // The opening balance is the closing one with the month's movement undone, and the
        // account's side decides the sign. With a closing amount of 1200, debits of 500 and
        // credits of 300, side 0 gives 1200 - 500 + 300 = 1000, and another side gives 1200 + 500
        // - 300 = 1400.
        case 10: {
            const double s = num(q, c.slYE), a = num(q, c.jeYE);
            if (q.Fields(c.kjfx).AsInteger() == 0)
                return {s - num(q, c.jfslYJ) + num(q, c.dfslYJ),
                        a - num(q, c.jfjeYJ) + num(q, c.dfjeYJ)};
            return {s + num(q, c.jfslYJ) - num(q, c.dfslYJ),
                    a + num(q, c.jfjeYJ) - num(q, c.dfjeYJ)};
        }
        default:
            return {num(q, c.slYE), num(q, c.jeYE)};
    }
}

// Rounding comes before the test for zero, so 0.004 at two decimals becomes an empty cell, not
// "0".
std::string figureText(double value, int decimals) {
    const double v = VerRoundTo(value, decimals);
    return v == 0 ? std::string() : num::text15(v);
}

double lenient(const std::string& t) { return LenientNumber(t); }

}  // namespace

// Looks the columns up anew on each call, which suits a single row; FillFetchGrid keeps one
// FigureColumns for its whole loop instead.
KindFigures FiguresOfKind(db::RecordSet& row, int kind) {
    return figures(row, FigureColumns(row), kind);
}

bool OpenFetchFigures(DbQuery& query, const std::string& dbName, const std::string& year,
                      const std::string& month) {
    return OpenDbQuery(query, dbName, "select * from jdy_ym_kmfz6", false, "0", "z", year, month);
}

// Row 12 gives "0012" and row 12345 gives "2345". The row must not be negative: the padding length
// counts on a remainder of at most four characters.
std::string FetchRowNumber(int row) {
    std::string t = std::to_string(row % 10000);
    return std::string(4 - t.size(), '0') + t;
}

// The grid needs at least kFetchGridCols columns, because the cells are indexed up to AccountSide
// without a check.
void FillFetchGrid(IStringGrid& grid, db::RecordSet& figuresQuery, int kind) {
    const int cols = grid.colCount();
    // Blanking row 1 before the query is looked at leaves one empty body row when the query is
    // closed or has no records.
    grid.setRowCount(2);
    grid.setRowCells(1, std::vector<std::string>(size_t(cols)));
    if (!figuresQuery.Active()) return;
    const FigureColumns c(figuresQuery);
    const int n = figuresQuery.RecordCount();
    grid.setRowCount(n < 1 ? 2 : n + 1);
    int k = 0;
    std::vector<std::string> cells(static_cast<size_t>(cols));
    for (figuresQuery.First(); !figuresQuery.Eof(); figuresQuery.Next()) {
        ++k;
        // Whole rows are written from this cleared buffer, so the columns not set below, such as
        // Tick, Formula and Error, come out empty even where a row held an earlier choice.
        std::fill(cells.begin(), cells.end(), std::string());
        const KindFigures f = figures(figuresQuery, c, kind);
        cells[fcol::RowNo] = FetchRowNumber(k);
        cells[fcol::Code] = text(figuresQuery, c.kjdm);
        cells[fcol::AccountName] = text(figuresQuery, c.kjkmmc);
        cells[fcol::AuxName] = text(figuresQuery, c.fzkmmc);
        // The raw side is kept beside the displayed 借 or 贷, since WriteFetchToVoucher copies the
        // raw value into the voucher line.
        const std::string side = text(figuresQuery, c.kjfx);
        cells[fcol::Direction] = LenientNumber(side) == 0 ? "借" : "贷";
        cells[fcol::Quantity] = figureText(f.quantity, 4);
        cells[fcol::Amount] = figureText(f.amount, 2);
        cells[fcol::AuxId] = text(figuresQuery, c.fzdm1);
        cells[fcol::AuxAttr] = text(figuresQuery, c.fzkmsx);
        cells[fcol::AccountAttr] = text(figuresQuery, c.kjsx);
        cells[fcol::Category] = text(figuresQuery, c.kjlb);
        cells[fcol::AccountSide] = side;
        grid.setRowCells(k, cells);
    }
}

// The substitution is textual, after trimming and upper-casing, and a run of "A" counts as one:
// "aa*2" on "5" gives "5*2", not "55*2".
std::string FetchExpression(const std::string& formula, const std::string& source) {
    std::string f = gbk::trim(formula);
    for (char& ch : f)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    // Runs of "A" collapse: "AA" becomes "A" throughout, thirty times over.
    for (int i = 0; i < 30; ++i)
        for (size_t p = f.find("AA"); p != std::string::npos; p = f.find("AA", p))
            f.replace(p, 2, "A");
    // Figures of 0 stand in the grid as empty cells. For such a source the whole expression is
    // "0", whatever the formula says.
    if (gbk::trim(source).empty()) return "0";
    std::string out;
    for (char ch : f) {
        if (ch == 'A')
            out += gbk::trim(source);
        else
            out += ch;
    }
    return out;
}

// Runs the same formula twice, once per figure, with four decimals for the quantity and two for
// the amount. With "a*0.35", an empty quantity and the amount "1000", the quantity result stays
// empty and the amount result is 350.
void EvaluateFetchRow(IStringGrid& grid, int row) {
    const std::string formula = gbk::trim(grid.cell(fcol::Formula, row));
    if (formula.empty()) {
        grid.setCell(fcol::QtyResult, row, {});
        grid.setCell(fcol::AmountResult, row, {});
        grid.setCell(fcol::Error, row, {});
        return;
    }
    std::string error;
    for (const auto& [source, result, decimals] :
         {std::tuple{fcol::Quantity, fcol::QtyResult, 4},
          std::tuple{fcol::Amount, fcol::AmountResult, 2}}) {
        std::string value, err;
        EvaluateArithmetic(FetchExpression(formula, grid.cell(source, row)), value, err);
        // A single operator left at the end of the evaluator's value is cut off, so that "12+" can
        // still be parsed as 12.
        if (!value.empty() && std::string("+-*/").find(value.back()) != std::string::npos)
            value.pop_back();
        // A value that does not parse counts as 0 and so shows as an empty result.
        const double v = VerRoundTo(num::parse(value).value_or(0.0), decimals);
        grid.setCell(result, row, v == 0 ? std::string() : num::text15(v));
        error = err;
    }
    grid.setCell(fcol::Error, row, error);
}

bool RowTicked(const IStringGrid& grid, int row) { return grid.cell(fcol::Tick, row) == "*"; }

// Only ticked rows are looked at, so a wrong formula in an unticked row blocks nothing. The grid
// is not changed.
bool CheckFetchGrid(const IStringGrid& grid, int mode, bool calc) {
    bool any = false, formula = false, error = false;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (!RowTicked(grid, r)) continue;
        any = true;
        if (!gbk::trim(grid.cell(fcol::Formula, r)).empty()) formula = true;
        if (!gbk::trim(grid.cell(fcol::Error, r)).empty()) error = true;
    }
    if (!any) {
        ShowMsg("没有选中任何科目！\n\n注：通过双击可以选中需要的科目");
        return false;
    }
    if (mode == 1 && !calc) {
        ShowMsg(
            "只有对数据进行计算的才允许保存该设置\n\n注：勾选[对数据进行四则运算]"
            "即可对数据进行计算");
        return false;
    }
    if (calc) {
        // One ticked row with a formula is enough to pass; the others may have none.
        if (!formula) {
            ShowMsg(
                "没有任何的算式对数据进行计算！\n\n注：1)在[算式]"
                "列录入四则运算式可以对数据进行计算\n"
                "　　2)如果不需要计算，请不要勾选[对数据进行四则运算]");
            return false;
        }
        // Relies on the Error column, which EvaluateFetchRow fills; a formula changed without a
        // new evaluation is judged by its old error text.
        if (error) {
            ShowMsg(
                "[算式]列存在错误的四则运算式，请检查！\n\n "
                "注：[运算后数量]、[运算后金额]为红色即表示错误");
            return false;
        }
    }
    return true;
}

// A quantity of 0 gives the price 0, which also keeps the division defined. An amount of 1000 over
// a quantity of 3 gives 333.3333.
double LinePrice(const std::string& accountAttr, const std::string& auxAttr, double quantity,
                 double amount) {
    const std::string a = gbk::trim(accountAttr);
    if ((a == "4" || a == "14" || gbk::trim(auxAttr) == "1") && quantity != 0)
        return VerRoundTo(amount / quantity, 4);
    return 0;
}

void WriteFetchToVoucher(EntryContext& ctx, const IStringGrid& grid, bool calc, bool credit) {
    IStringGrid& g = ctx.grid;
    int r = g.rowCount() - 1;
    if (r == 1) r = 0;
    const std::string summary = g.cell(vcol::Summary, 1);
    for (int k = 1; k < grid.rowCount(); ++k) {
        if (!RowTicked(grid, k)) continue;
        const std::string qty = grid.cell(calc ? fcol::QtyResult : fcol::Quantity, k);
        const std::string amount = grid.cell(calc ? fcol::AmountResult : fcol::Amount, k);
        // The price comes from the quantity and amount being written, so with a formula it follows
        // the results, not the fetched figures.
        const double price = LinePrice(grid.cell(fcol::AccountAttr, k), grid.cell(fcol::AuxAttr, k),
                                       lenient(qty), lenient(amount));
        ++r;
        if (r == 1 && !g.cell(vcol::AccountName, 1).empty()) r = 2;
        if (r > 1) g.setRowCount(g.rowCount() + 1);
        g.setCell(vcol::Summary, r, summary);
        g.setCell(vcol::AccountName, r, grid.cell(fcol::AccountName, k));
        g.setCell(vcol::AuxName, r, grid.cell(fcol::AuxName, k));
        g.setCell(vcol::AccountCode, r, grid.cell(fcol::Code, k));
        g.setCell(vcol::AccountAttr, r, grid.cell(fcol::AccountAttr, k));
        g.setCell(vcol::StoredAccountAttr, r, grid.cell(fcol::AccountAttr, k));
        g.setCell(vcol::AuxId, r, grid.cell(fcol::AuxId, k));
        g.setCell(vcol::AuxAttr, r, grid.cell(fcol::AuxAttr, k));
        g.setCell(vcol::StoredAuxAttr, r, grid.cell(fcol::AuxAttr, k));
        g.setCell(vcol::Changed, r, "*");
        g.setCell(vcol::Category, r, grid.cell(fcol::Category, k));
        g.setCell(vcol::Side, r, grid.cell(fcol::AccountSide, k));
        // The three columns of the chosen side go together; the cells of the opposite side are not
        // written.
        g.setCell(credit ? vcol::Credit : vcol::Debit, r, amount);
        g.setCell(credit ? vcol::CreditQty : vcol::DebitQty, r, qty);
        g.setCell(credit ? vcol::CreditPrice : vcol::DebitPrice, r, num::text15(price));
    }
    RenumberLines(g);
    ctx.EntryModified = true;
    // The totals bar tells of the lines as soon as they stand in the grid, not once the
    // window that wrote them has gone.
    ShowVoucherTotals(ctx);
    ShowMsg("填入完毕！");
}

SchemeSaveResult SaveFetchScheme(const std::string& dbName, const std::string& name, int kind,
                                 int side, const IStringGrid& grid) {
    const std::string mc = gbk::trim(name);
    if (mc.empty()) {
        ShowMsg("名称不能为空！");
        return SchemeSaveResult::Refused;
    }
    const auto listed = ListSchemes(dbName);
    if (!listed) return SchemeSaveResult::Failed;
    std::vector<int> used;
    for (const ModelHeader& h : *listed) {
        if (gbk::trim(h.mc) == name) {
            ShowMsg("名称：" + name + " 已经存在，不能重名！");
            return SchemeSaveResult::Refused;
        }
        used.push_back(h.bh);
    }
    // Distinct numbers are counted, so a number that the list holds twice takes one place.
    if (std::set<int>(used.begin(), used.end()).size() >= 126) {
        ShowMsg("现有方案已经达到 126 个了！无法再增加了！");
        return SchemeSaveResult::Refused;
    }
    const int bh = HighestFreeSchemeNumber(used);
    const db::Database d = EntryDatabase(dbName);
    try {
        db::Transaction t(d);
        // The py column carries the kind and wb the side, both as text, and ReadFetchScheme reads
        // them back from there.
        d.exec("insert into pzModelMcGL (bh, mc, py, wb) values (?, ?, ?, ?)",
               {bh, mc, std::to_string(kind), std::to_string(side)});
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (!RowTicked(grid, r)) continue;
            // The formula is stored as typed and its results are not stored. A subject id that is
            // no whole number is stored as 0.
            d.exec(
                "insert into pzModelDyGL (bh, kjdm, fzdm1, zy) values (?, ?, ?, ?)",
                {bh, grid.cell(fcol::Code, r), WholeNumber(grid.cell(fcol::AuxId, r)).value_or(0),
                 grid.cell(fcol::Formula, r)});
        }
        t.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return SchemeSaveResult::Failed;
    }
    ShowMsg("保存完毕！\n\n以后可以通过双击右侧列表中的方案调出该设置。");
    return SchemeSaveResult::Saved;
}

// A missing header is no failure: the scheme then keeps its default kind and side. An empty
// optional means a database error, already shown.
std::optional<FetchScheme> ReadFetchScheme(const std::string& dbName, int bh) {
    const db::Database d = EntryDatabase(dbName);
    FetchScheme s;
    try {
        auto h = d.query("select py, wb from pzModelMcGL where bh = ? order by id", {bh});
        h->First();
        if (!h->Eof()) {
            s.kind = int(WholeNumber(h->AsString("py")).value_or(kMonthEndBalanceKind));
            s.side = int(WholeNumber(h->AsString("wb")).value_or(1));
        }
        auto l = d.query("select kjdm, fzdm1, zy from pzModelDyGL where bh = ? order by id", {bh});
        for (l->First(); !l->Eof(); l->Next())
            s.lines.push_back({l->AsString("kjdm"), l->AsString("fzdm1"), l->AsString("zy")});
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return std::nullopt;
    }
    // Stored values are forced into range: a kind of 12, or the allocation's 10, becomes the
    // month-end balance, and a side other than 0 becomes 1.
    if (s.kind < 0 || s.kind > 9) s.kind = kMonthEndBalanceKind;
    if (s.side != 0) s.side = 1;
    return s;
}

// Ticks and formulas already in the grid stay unless a line matches their row. Code and subject id
// must both be equal as text, and where two lines match one row the later formula wins.
int ApplyFetchScheme(IStringGrid& grid, const FetchScheme& scheme) {
    int first = 0;
    for (const FetchScheme::Line& line : scheme.lines)
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (grid.cell(fcol::Code, r) != line.kjdm || grid.cell(fcol::AuxId, r) != line.fzdm1)
                continue;
            grid.setCell(fcol::Formula, r, line.formula);
            grid.setCell(fcol::Tick, r, "*");
            // Lines need not follow the grid's order: matches at row 7 and then row 3 return 3.
            if (first == 0 || r < first) first = r;
        }
    // Evaluation waits until the lines are all applied, so each ticked row is computed once, from
    // its final formula.
    for (int r = 1; r < grid.rowCount(); ++r)
        if (RowTicked(grid, r)) EvaluateFetchRow(grid, r);
    return first;
}
