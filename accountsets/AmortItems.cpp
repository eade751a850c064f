/*
 * Moves amortisation and accrual items between the fzkmGL table and an editing grid. Beside the
 * texts shown, each grid row carries hidden codes, ids and attributes, and for the accounts and
 * subjects it is these that get saved. LoadAmortGrid fills both kinds; PutAmortAccount and
 * ClearAmortPickerCell keep them in step while the user edits. ValidateAmortGrid has to run before
 * SaveAmortItems, because it also normalises empty and zero cells besides checking them.
 */
#include "accountsets/AmortItems.h"

#include <array>
#include <vector>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

// The condition bh=9 stands again in the update of SaveAmortItems; the two have to agree, or rows
// loaded here would not be saved.
const char* const AmortItemsSql = "select * from fzkmGL where (bh=9) order by f_no,mc";
// These two words are cell values as well as labels: they are stored in f_lb, and
// ValidateAmortGrid compares the cell with them exactly. Changing one would separate existing rows
// from their checks.
const char* const AmortKindAmortise = "摊销类";
const char* const AmortKindAccrue = "预提类";
const char* const AmortTotalIgnoredHint =
    "对于摊销类项目，[提取总额] 可以不录入，录入也无效！\n\n"
    "需要时可以先将类别改为 [预提类]、再录入 [提取总额] ";

namespace {

using K = CardCellKind;

// The entries stand in the order of the Amort* column constants, which index this table through
// AmortGridColumn. Inserting a column means changing both. A width of -1 marks a hidden column.
const std::array<CardColumn, kAmortGridCols> kColumns{{
    {"行号", "", 35, K::Fixed, 0},
    {"记录原值 ", "会计科目", 135, K::Picker, 0},
    {"的科目", "摊销或预提项目", 135, K::Fixed, 0},
    {"类别", "", 75, K::Choice, 0},
    {"备注", "", -1, K::Fixed, 0},
    {"开始摊提 ", "年", 55, K::Digits, 0},
    {"的时间", "月", 45, K::Digits, 0},
    {"摊提额 ", "每月摊提额", 100, K::Decimal, 0},
    {"控制", "提取总额", 100, K::Decimal, 0},
    {"借方 ", "会计科目", 220, K::Picker, 0},
    {"科目", "辅助科目", 160, K::Picker, 0},
    {"贷方 ", "会计科目", 220, K::Picker, 0},
    {"科目", "辅助科目", 160, K::Picker, 0},
    {"kjdm_yz", "", -1, K::Fixed, 0},
    {"kjsx_yz", "", -1, K::Fixed, 0},
    {"ID", "", -1, K::Fixed, 0},
    {"fzsx_yz", "", -1, K::Fixed, 0},
    {"kjdm_jf", "", -1, K::Fixed, 0},
    {"kjsx_jf", "", -1, K::Fixed, 0},
    {"fzdm_jf", "", -1, K::Fixed, 0},
    {"fzsx_jf", "", -1, K::Fixed, 0},
    {"kjdm_df", "", -1, K::Fixed, 0},
    {"kjsx_df", "", -1, K::Fixed, 0},
    {"fzdm_df", "", -1, K::Fixed, 0},
    {"fzsx_df", "", -1, K::Fixed, 0},
    {"修改标记", "", -1, K::Fixed, 0},
}};

// The hidden columns behind each account shown: code, attribute, subject id, subject sx.
struct AccountCols {
    // An index of -1 means the account has no such column; the value account has no subject, so
    // its three subject entries are -1 and must not be used as cell indexes.
    int display, subject, kjdm, kjsx, fzdm, fzsx;
};
constexpr AccountCols kValueCols{AmortValue, -1, AmortValueKjdm, AmortValueKjsx, -1, -1};
constexpr AccountCols kDebitCols{AmortDebit,     AmortDebitSub,  AmortDebitKjdm,
                                 AmortDebitKjsx, AmortDebitFzdm, AmortDebitFzsx};
constexpr AccountCols kCreditCols{AmortCredit,     AmortCreditSub,  AmortCreditKjdm,
                                  AmortCreditKjsx, AmortCreditFzdm, AmortCreditFzsx};

// Gives null for every column that does not show an account, which PutAmortAccount uses to ignore
// such a call.
const AccountCols* colsOf(int displayCol) {
    switch (displayCol) {
        case AmortValue:
            return &kValueCols;
        case AmortDebit:
            return &kDebitCols;
        case AmortCredit:
            return &kCreditCols;
        default:
            return nullptr;
    }
}

// Takes the attribute as text and compares it exactly, so "13" is matched as a whole and not
// through its "1".
bool isForbiddenAttribute(const std::string& attr) {
    for (const char* a : {"1", "2", "3", "4", "13", "14"})
        if (attr == a) return true;
    return false;
}

}  // namespace

// A column outside the table throws std::out_of_range; a negative one turns into a huge index and
// throws as well.
const CardColumn& AmortGridColumn(int col) { return kColumns.at(size_t(col)); }

void LoadAmortGrid(IStringGrid& grid, CardSetQueries& queries) {
    db::RecordSet& items = *queries.cards;
    const int count = items.RecordCount();
    // One item row remains even when there are no items. All rows are then blanked, so nothing of
    // a set loaded earlier shows through; ValidateAmortGrid recognises that single blank row.
    grid.setRowCount(kCardFirstRow + std::max(1, count));
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        grid.setRowCells(r, std::vector<std::string>(kAmortGridCols));
    int row = kCardFirstRow;
    for (items.First(); !items.Eof(); items.Next(), ++row) {
        std::vector<std::string> cells(kAmortGridCols);
        cells[AmortName] = items.AsString("mc");
        const std::string kind = items.AsString("f_lb");
        // A blank kind is shown as 摊销类; the table itself changes only when the row is saved.
        cells[AmortKind] = gbk::trim(kind).empty() ? AmortKindAmortise : kind;
        cells[AmortMemo] = items.AsString("bz");
        // A year or month not given is stored as 0; shown as nothing, it is told from a 0 typed.
        cells[AmortYear] = CardPeriodText(items["f_y1"]);
        cells[AmortMonth] = CardPeriodText(items["f_m1"]);
        cells[AmortMonthly] = items.AsString("f_per_per");
        cells[AmortTotal] = items.AsString("f_resi_v");
        cells[AmortId] = items.AsString("ID");
        cells[AmortOwnSx] = items.AsString("sx");

        // Which field belongs to which account: f_no is the recorded value, f_kjdm the debit side
        // and f_tmp the credit side. SaveAmortItems writes by the same pairing. For the subjects,
        // f_fzdm1 is debit and f_fzdm0 credit.
        const std::pair<const AccountCols*, const char*> accounts[] = {
            {&kValueCols, "f_no"}, {&kDebitCols, "f_kjdm"}, {&kCreditCols, "f_tmp"}};
        for (const auto& [cols, field] : accounts) {
            const std::string code = CardCodeText(items[field]);
            // A code whose account is not found is shown alone and gets attribute "0", so the
            // later check for a required subject does not apply to it.
            const CardAccount* account = queries.Account(code);
            cells[size_t(cols->display)] = account ? code + "  " + account->mc : code;
            cells[size_t(cols->kjdm)] = code;
            cells[size_t(cols->kjsx)] = account ? std::to_string(account->sx) : "0";
        }
        // A subject that is gone leaves its id column empty too, so that the check finds
        // the account without its subject rather than saving an id of nothing.
        const std::pair<const AccountCols*, const char*> subjects[] = {{&kDebitCols, "f_fzdm1"},
                                                                       {&kCreditCols, "f_fzdm0"}};
        for (const auto& [cols, field] : subjects) {
            const int64_t id = items[field].isNull() ? 0 : items[field].asInteger();
            if (id <= 0) {
                cells[size_t(cols->fzdm)] = items.AsString(field);
                continue;
            }
            if (const CardSubject* subject = queries.Subject(id)) {
                cells[size_t(cols->subject)] = subject->mc;
                cells[size_t(cols->fzdm)] = std::to_string(id);
                cells[size_t(cols->fzsx)] = std::to_string(subject->sx);
            }
        }
        grid.setRowCells(row, cells);
    }
    // Runs over the grid rather than the items, so the blank row of an empty list is numbered too.
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        grid.setCell(AmortNo, r, CardRowNumber(r));
}

// Cells are normalised first, since the checks after that compare with "0" as text. The checks
// then stop at the first failure, so at most one problem is reported per call. Only the period
// check is handed the pointer to the wrong cell.
bool ValidateAmortGrid(IStringGrid& grid, bool setChosen, CardCell* wrong) {
    if (!setChosen) {
        ShowMsg("请先选择一个账套！");
        return false;
    }
    const int last = grid.rowCount() - 1;
    // An empty list refuses without a message: LoadAmortGrid leaves one blank row then, which has
    // neither name nor id.
    if ((last <= kCardFirstRow && gbk::trim(grid.cell(AmortName, kCardFirstRow)).empty()) ||
        gbk::trim(grid.cell(AmortId, kCardFirstRow)).empty())
        return false;

    for (int r = kCardFirstRow; r <= last; ++r) {
        // The first year and month stay empty when not given: a 0 there would read as a month
        // typed as 0 at the next save.
        for (int c : {AmortMonthly, AmortTotal, AmortValueKjsx, AmortDebitKjsx, AmortCreditKjsx,
                      AmortId, AmortDebitFzdm, AmortCreditFzdm})
            if (grid.cell(c, r).empty()) grid.setCell(c, r, "0");
        // For an account code "0" means none. Clearing it lets AmortSaveNote find the missing
        // account by testing for an empty cell.
        for (int c : {AmortValueKjdm, AmortDebitKjdm, AmortCreditKjdm})
            if (grid.cell(c, r) == "0") grid.setCell(c, r, "");
    }

    for (int r = kCardFirstRow; r <= last; ++r) {
        const std::string n = CardRowNumber(r);
        const std::pair<const AccountCols*, const char*> sides[] = {
            {&kDebitCols, " 行的借方会计科目："}, {&kCreditCols, " 行的贷方会计科目："}};
        // An attribute other than "0" demands a subject. If the stored subject no longer exists,
        // loading left its id empty, the loop above made it "0", and the row is refused here until
        // a subject is picked.
        for (const auto& [cols, words] : sides)
            if (grid.cell(cols->kjsx, r) != "0" && grid.cell(cols->fzdm, r) == "0") {
                ShowMsg("会计科目与辅助科目不匹配！\n\n第 " + n + words +
                        grid.cell(cols->display, r) + "\n\n有属性，必须选择对应的辅助科目");
                return false;
            }
    }
    // Only the debit and credit accounts are held to this; the account of the recorded value may
    // have any attribute.
    for (int r = kCardFirstRow; r <= last; ++r)
        if (isForbiddenAttribute(grid.cell(AmortDebitKjsx, r)) ||
            isForbiddenAttribute(grid.cell(AmortCreditKjsx, r))) {
            ShowMsg(
                "借贷方科目有错！\n\n其属性不能是：户头、日记账、实物(或加数量)、固定资产\n\n"
                "请见：第 " +
                CardRowNumber(r) + " 行");
            return false;
        }
    // A monthly 500 against a total of 400 is refused, and equal figures pass. Amortised items are
    // skipped because their total has no effect, as AmortTotalIgnoredHint tells the user.
    for (int r = kCardFirstRow; r <= last; ++r)
        if (grid.cell(AmortKind, r) == AmortKindAccrue &&
            CardNumber(grid.cell(AmortMonthly, r)) > CardNumber(grid.cell(AmortTotal, r))) {
            ShowMsg("预提类项目，其每月提取额不能大于预提总额！\n\n请见：第 " + CardRowNumber(r) +
                    " 行");
            return false;
        }
    // A first month beyond the year is stored as typed, but never comes: the item would never
    // be due; a first year of fewer than four digits (24 for 2024) makes it due at once. An empty
    // year or month is an item not set up yet, which saves as it is.
    if (!CardPeriodsFit(grid,
                        {{AmortYear, CardPeriodPart::Year, "开始摊提"},
                         {AmortMonth, CardPeriodPart::Month, "开始摊提"}},
                        wrong))
        return false;
    return CardFiguresFit(grid, AmortMark,
                          {{AmortMonthly, "每月摊提额"}, {AmortTotal, "提取总额"}});
}

bool SaveAmortItems(const std::string& dbName, const IStringGrid& grid) {
    // The values must follow the question marks of the update below one for one, with the row id
    // last. Nothing here ties a value to its column name, so a new column has to be added at the
    // same place in both lists.
    auto values = [&grid](int r) -> db::Params {
        auto text = [&](int col) { return CardTextValue(grid.cell(col, r)); };
        auto whole = [&](int col) { return CardWholeNumber(grid.cell(col, r)); };
        // Amounts are stored with two decimals, whatever was typed.
        auto amount = [&](int col) { return VerRoundTo(CardNumber(grid.cell(col, r)), 2); };
        auto id = [&](int col) { return CardIdOf(grid.cell(col, r)); };
        return {text(AmortValueKjdm),  text(AmortDebitKjdm), id(AmortDebitFzdm),
                text(AmortCreditKjdm), id(AmortCreditFzdm),  whole(AmortYear),
                whole(AmortMonth),     amount(AmortMonthly), amount(AmortTotal),
                text(AmortKind),       text(AmortMemo),      id(AmortId)};
    };
    // The item's name and own attribute are not among the columns written, so saving cannot rename
    // an item. A row with this ID but another bh is not touched.
    return SaveCardRows(dbName, grid,
                        {AmortMark,
                         "update fzkmGL set f_no = ?, f_kjdm = ?, f_fzdm1 = ?, f_tmp = ?, "
                         "f_fzdm0 = ?, f_y1 = ?, f_m1 = ?, f_per_per = ?, f_resi_v = ?, "
                         "f_lb = ?, bz = ? where ID = ? and bh = 9",
                         values, "摊销或预提项目", AmortName});
}

// Names only the first incomplete row and gives an empty text when every row is complete. It is a
// note and not a refusal: such an item can be saved and is simply not processed.
std::string AmortSaveNote(const IStringGrid& grid) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        if (gbk::trim(grid.cell(AmortValue, r)).empty() ||
            gbk::trim(grid.cell(AmortDebitKjdm, r)).empty() ||
            gbk::trim(grid.cell(AmortCreditKjdm, r)).empty())
            return "\n\n注：\n记录原值的会计科目\n借方会计科目\n贷方会计科目\n"
                   "必须选择完整！[请见：第 " +
                   CardRowNumber(r) + " 行]\n\n可以暂时不选择，但这样的项目将不予摊销、或预提";
    return {};
}

void PutAmortAccount(IStringGrid& grid, int row, int displayCol, const std::string& dm,
                     const std::string& mc, const std::string& sx) {
    const AccountCols* cols = colsOf(displayCol);
    if (!cols) return;
    // The code, two blanks and the name: the same form LoadAmortGrid writes, and the one
    // AmortValueAccountName takes apart.
    grid.setCell(cols->display, row, dm + "  " + mc);
    grid.setCell(cols->kjdm, row, dm);
    grid.setCell(cols->kjsx, row, sx);
    // The value account is finished here. For the other two the subject is reset next, because the
    // old one was chosen for the account just replaced.
    if (cols->subject < 0) return;
    grid.setCell(cols->subject, row, "");
    grid.setCell(cols->fzdm, row, "0");
    grid.setCell(cols->fzsx, row, "0");
    // An account of items takes the item itself as its subject.
    if (gbk::trim(sx) == "9") {
        // Item 12 named "房租" puts "房租" and "12" here, so the pair already meets the rule that an
        // account with an attribute needs a subject. The reset above must come first, or it would
        // erase this.
        grid.setCell(cols->subject, row, grid.cell(AmortName, row));
        grid.setCell(cols->fzdm, row, grid.cell(AmortId, row));
        grid.setCell(cols->fzsx, row, grid.cell(AmortOwnSx, row));
    }
}

// Clears a shown cell together with the hidden cells it stands for; otherwise the old code or id
// would still be saved behind an empty cell. Emptying an account also drops its subject.
void ClearAmortPickerCell(IStringGrid& grid, int row, int displayCol) {
    switch (displayCol) {
        case AmortValue:
            grid.setCell(AmortValueKjdm, row, "");
            grid.setCell(AmortValueKjsx, row, "0");
            break;
        case AmortDebit:
        case AmortCredit: {
            const AccountCols* cols = colsOf(displayCol);
            grid.setCell(cols->subject, row, "");
            grid.setCell(cols->kjdm, row, "");
            for (int c : {cols->kjsx, cols->fzdm, cols->fzsx}) grid.setCell(c, row, "0");
            break;
        }
        case AmortDebitSub:
        case AmortCreditSub: {
            // The subject column stands directly to the right of its account, so one less gives
            // the account. The account and its attribute stay, and if that attribute is not "0"
            // the check refuses the row until a subject is chosen again.
            const AccountCols* cols = colsOf(displayCol - 1);
            grid.setCell(cols->fzdm, row, "0");
            grid.setCell(cols->fzsx, row, "0");
            break;
        }
        default:
            // Leaves before the last statement, so a column that is not a picker keeps its text.
            return;
    }
    grid.setCell(displayCol, row, "");
}

// With code "1801" the cell "1801  待摊费用" gives "待摊费用", and a cell showing the code alone gives an
// empty text. If the cell does not begin with the hidden code, its whole text is taken as the
// name.
std::string AmortValueAccountName(const IStringGrid& grid, int row) {
    const std::string shown = grid.cell(AmortValue, row);
    const std::string code = grid.cell(AmortValueKjdm, row);
    if (!code.empty() && shown.compare(0, code.size(), code) == 0)
        return gbk::trim(shown.substr(code.size()));
    return gbk::trim(shown);
}
