/*
 * Reads one voucher with its entry lines into plain text cells and derives what a viewer shows
 * around them: totals, a budget caption, the details of the selected line and a shade.
 * LoadVoucherView joins the lines with account and auxiliary names in memory and lays them out by
 * the vvcol columns. The totals and line details are later read back from a grid using those same
 * columns, so the vvcol positions are the contract between loading and display.
 */
#include "books/VoucherView.h"

#include <map>
#include <utility>

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "core/IniDefaults.h"
#include "core/IniKeys.h"
#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kEntryLineOrder = " order by XhInPzh ";
// LoadVoucherView compares its argument with this text, spaces included, and any other text
// selects the order of entry. Ascending dfje puts lines with no credit amount, the debit lines,
// ahead of the credit lines.
const char* const kDebitFirstLineOrder = " order by     dfje ,    jfje ";
const char* const kVoucherViewHeadings[6] = {"行号",     "摘要",     "会计科目",
                                             "辅助科目", "借方金额", "贷方金额"};
// Parallel to the headings above: entry i is the width of heading i.
const int kVoucherViewWidths[6] = {28, 170, 200, 150, 100, 100};

std::string VoucherViewLineOrder(const std::string& iniFile) {
    // Only a stored "0" selects the order of entry; any other value gives debit first.
    return IniReadSetting(iniFile, {ini::runparams::Section, ini::runparams::PZOrder}) == "0"
               ? kEntryLineOrder
               : kDebitFirstLineOrder;
}

namespace {

struct AccountInfo {
    std::string mc, sx, lb;
};
struct AuxInfo {
    std::string mc, sx;
};

}  // namespace

// False means a query failed to open. True does not mean a voucher was found: numbers that do not
// parse or a voucher without lines also return true, with head.found left unset, so callers must
// test that flag.
bool LoadVoucherView(const std::string& dbName, const std::string& year, const std::string& month,
                     const std::string& number, const std::string& lineOrder,
                     VoucherViewData& out) {
    // Clearing first keeps an earlier voucher's head and lines from surviving an early return.
    out = {};
    const std::optional<int> y = WholeNumber(year), m = WholeNumber(month), n = WholeNumber(number);
    if (!y || !m || !n) return true;
    // Ties of the debit-first order keep the order of entry.
    const std::string order = lineOrder == kDebitFirstLineOrder
                                  ? " order by dfje, jfje, XhInPzh, id"
                                  : " order by XhInPzh, id";
    DbQuery lines, accounts, subjects;
    if (!OpenBooksQuery(lines, dbName,
                        "select * from pzGL where (year=?) and (month=?) and (pzh=?)" + order,
                        {*y, *m, *n}))
        return false;
    if (!OpenBooksQuery(accounts, dbName, "select dm,mc,fx,sx,lb from kjkmEndALL")) return false;
    if (!OpenBooksQuery(subjects, dbName, "select id,mc,sx from fzkmGL ")) return false;
    // Both lookup tables are read whole before the lines are walked, so each line costs a map
    // search and no further query. emplace keeps the first record when a key repeats.
    std::map<std::string, AccountInfo> accountOf;
    for (accounts->First(); !accounts->Eof(); accounts->Next())
        accountOf.emplace(accounts->AsString("dm"),
                          AccountInfo{accounts->AsString("mc"), accounts->AsString("sx"),
                                      accounts->AsString("lb")});
    std::map<int64_t, AuxInfo> auxOf;
    for (subjects->First(); !subjects->Eof(); subjects->Next())
        auxOf.emplace(subjects->FieldByName("id").AsInteger(),
                      AuxInfo{subjects->AsString("mc"), subjects->AsString("sx")});
    db::RecordSet& l = *lines;
    l.First();
    if (l.Eof()) return true;
    VoucherViewHead& h = out.head;
    // The head is taken from the first line in the chosen order; later lines do not change it.
    h.found = true;
    h.year = l.AsString("year");
    h.month = l.AsString("month");
    h.day = l.AsString("day");
    h.pzh = l.AsString("pzh");
    h.pzh2 = l.AsString("pzh2");
    h.fjs = l.AsString("fjs");
    h.isAuto = l.FieldByName("IsAuto").AsBoolean();
    int row = 0;
    for (; !l.Eof(); l.Next()) {
        // Cells start empty, so a code or id missing from the lookup tables leaves its name blank
        // while the raw code and id are still stored below.
        std::vector<std::string> c(kVoucherViewCols);
        c[vvcol::LineNo] = std::to_string(++row);
        c[vvcol::Summary] = l.AsString("zy");
        const std::string code = l.AsString("kjdm");
        if (auto a = accountOf.find(code); a != accountOf.end()) {
            c[vvcol::AccountName] = a->second.mc;
            c[vvcol::AccountAttr] = a->second.sx;
            c[vvcol::Category] = a->second.lb;
        }
        const int64_t aux = l.FieldByName("fzdm1").AsInteger();
        // Set before the lookup so that a line without a matching auxiliary record carries
        // attribute 0, not a blank.
        c[vvcol::AuxAttr] = "0";
        if (aux > 0)
            if (auto s = auxOf.find(aux); s != auxOf.end()) {
                c[vvcol::AuxName] = s->second.mc;
                c[vvcol::AuxAttr] = s->second.sx;
            }
        const int64_t counter = l.FieldByName("fzdm2").AsInteger();
        if (counter > 0)
            if (auto s = auxOf.find(counter); s != auxOf.end())
                c[vvcol::CounterName] = s->second.mc;
        c[vvcol::Debit] = l.AsString("jfJE");
        c[vvcol::Credit] = l.AsString("dfJE");
        c[vvcol::AccountCode] = code;
        c[vvcol::AuxId] = l.AsString("fzdm1");
        c[vvcol::CounterId] = l.AsString("fzdm2");
        c[vvcol::BillType] = l.AsString("qtxx1");
        c[vvcol::BillNo] = l.AsString("qtxx2");
        c[vvcol::DebitQty] = l.AsString("jfSL");
        c[vvcol::DebitPrice] = l.AsString("jfDJ");
        c[vvcol::CreditQty] = l.AsString("dfSL");
        c[vvcol::CreditPrice] = l.AsString("dfDJ");
        c[vvcol::Remark] = l.AsString("bz");
        c[vvcol::Id] = l.AsString("id");
        // The attributes stored on the line itself, kept apart from AccountAttr and AuxAttr, which
        // come from the account and auxiliary tables.
        c[vvcol::StoredAccountAttr] = l.AsString("kjsx");
        c[vvcol::StoredAuxAttr] = l.AsString("fzsx");
        out.lines.push_back(std::move(c));
    }
    return true;
}

std::string BudgetNumberCaption(const std::string& pzh2) {
    const std::optional<double> v = num::parse(pzh2);
    // An empty, non-numeric or zero number gives no caption; "12" gives "[预算号：12]".
    if (!v || *v == 0) return {};
    return "[预算号：" + gbk::trim(pzh2) + "]";
}

VoucherViewTotals SumVoucherView(const IStringGrid& grid) {
    VoucherViewTotals t;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::optional<double> d = num::parse(gbk::trim(grid.cell(vvcol::Debit, r)));
        const std::optional<double> c = num::parse(gbk::trim(grid.cell(vvcol::Credit, r)));
        // Rounding after each addition stops binary fractions from piling up: 0.1 + 0.2 is carried
        // on as 0.3. A cell that does not parse counts as 0, and row 0 is skipped as the heading.
        t.debit = VerRoundTo(t.debit + (d ? *d : 0), 2);
        t.credit = VerRoundTo(t.credit + (c ? *c : 0), 2);
    }
    return t;
}

// Not a pure read: for a line with an account code, blank number cells in the grid are overwritten
// with "0". Other rows return with shown unset and the grid untouched.
VoucherLineInfo DescribeVoucherViewLine(IStringGrid& grid, int row) {
    VoucherLineInfo info;
    if (row < 1 || row >= grid.rowCount()) return info;
    const std::string code = gbk::trim(grid.cell(vvcol::AccountCode, row));
    if (code.empty()) return info;
    info.shown = true;
    // Must run before the cells are read below, so that the texts show 0 in place of a blank
    // quantity or price.
    for (int c : {vvcol::Debit, vvcol::Credit, vvcol::AccountAttr, vvcol::AuxId, vvcol::AuxAttr,
                  vvcol::CounterId, vvcol::DebitQty, vvcol::DebitPrice, vvcol::CreditQty,
                  vvcol::CreditPrice})
        if (gbk::trim(grid.cell(c, row)).empty()) grid.setCell(c, row, "0");
    const std::optional<int> accountAttr = WholeNumber(grid.cell(vvcol::AccountAttr, row));
    const std::optional<int> auxAttr = WholeNumber(grid.cell(vvcol::AuxAttr, row));
    const int attr = accountAttr.value_or(0);
    info.code = "会计代码：" + code;
    info.attribute = "科目属性：" + AttributeName(attr, false);
    const char* const* captions = nullptr;
    static const char* const kQuantity[4] = {"借方数量：", "借方单价：", "贷方数量：",
                                             "贷方单价："};
    static const char* const kForeign[4] = {"借方外币：", "借方汇率：", "贷方外币：", "贷方汇率："};
    if (attr == 4 || attr == 14) captions = kQuantity;
    // Comes second on purpose of precedence: with account attribute 14 and auxiliary attribute 1
    // the foreign-currency captions replace the quantity ones. Both sets describe the same four
    // cells.
    if (auxAttr.value_or(0) == 1) captions = kForeign;
    if (captions) {
        info.quantity = true;
        const int cols[4] = {vvcol::DebitQty, vvcol::DebitPrice, vvcol::CreditQty,
                             vvcol::CreditPrice};
        for (int i = 0; i < 4; ++i) info.quantityTexts[i] = captions[i] + grid.cell(cols[i], row);
    }
    // Independent of the captions above, so a line with account attribute 2 and auxiliary
    // attribute 1 fills both groups of texts.
    if (attr == 2) {
        info.journal = true;
        info.journalTexts[0] = "对方单位：" + grid.cell(vvcol::CounterName, row);
        info.journalTexts[1] = "票据类型：" + grid.cell(vvcol::BillType, row);
        info.journalTexts[2] = "票据号码：" + grid.cell(vvcol::BillNo, row);
    }
    return info;
}

BudgetShade BudgetShadeOf(const std::string& category, const std::string& remark) {
    const std::string lb = gbk::trim(category);
    // Only a two-byte category starting with 1 is shaded: "12" qualifies, "1" and "123" do not.
    // The remark then separates generated lines from entered ones.
    if (lb.size() != 2 || lb[0] != '1') return BudgetShade::None;
    return gbk::trim(remark) == "ys_auto" ? BudgetShade::Generated : BudgetShade::Entered;
}
