/*
 * Moves fixed-asset cards between database records and a text grid, checks them there and writes
 * the marked rows back. Each visible account or subject name has a hidden code or id and attribute
 * beside it, and it is the hidden code and id that get saved. Loading, picking and clearing
 * therefore change name and hidden cells together, and validation brings them into line again, so
 * it has to run before saving. Apart from loading, which blanks it, nothing here sets the change
 * mark: the caller must, or an edited row is not written.
 */
#include "accountsets/AssetCards.h"

#include <array>
#include <vector>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

const char* const AssetCardsSql = "select * from fzkmGL where (bh=13) or (bh=14) order by bh,py";

namespace {

using K = CardCellKind;

// Widths in characters are those of the fzkmGL columns the cells are saved to.
const std::array<CardColumn, kAssetGridCols> kColumns{{
    {"行号", "", 35, K::Fixed, 0},
    {"ID", "", -1, K::Fixed, 0},
    {"修改标记", "", -1, K::Fixed, 0},
    {"new_kjdm", "", -1, K::Fixed, 0},
    {"new_fdzm1", "", -1, K::Fixed, 0},
    {"kjsx", "", -1, K::Fixed, 0},
    {"fzsx", "", -1, K::Fixed, 0},
    {"资产名称", "", 180, K::Fixed, 0},
    {"计量", "单位", 35, K::Text, 50},
    {"备注", "", 80, K::Text, 20},
    {"开始折 ", "年", 45, K::Digits, 0},
    {"旧时间", "月", 45, K::Digits, 0},
    {"每计量单位 ", "残值", 85, K::Decimal, 0},
    {"[即1台设备]", "月折旧额", 85, K::Decimal, 0},
    {"折旧费计入", "会计科目", 200, K::Picker, 0},
    {"的科目", "辅助科目", 160, K::Picker, 0},
    {"资产编号", "", 80, K::Text, 20},
    {"资产类别", "", 80, K::Text, 20},
    {"生产厂家", "", 80, K::Text, 40},
    {"购买年", "", 80, K::Digits, 0},
    {"月", "", 80, K::Digits, 0},
    {"预计使用年限", "", 80, K::Digits, 0},
    {"使用部门", "", 80, K::Text, 20},
    {"使用状态", "", 80, K::Text, 20},
}};

// The line the first three row checks end with.
const char* const kPickAgainNote =
    "\n注：如果无法在辅助科目列选择相应的内容，\n"
    "　　须先再选择会计科目，才能选择对应的辅助科目！";

// N is the row number as the operator sees it, from CardRowNumber, not the grid's row index.
std::string mismatchText(const std::string& n, const std::string& account, const std::string& why) {
    return "会计科目与辅助科目不匹配！\n第 " + n + " 行的会计科目：" + account + "\n" + why +
           "\n\n" + kPickAgainNote;
}

// The kinds of subject an expense account of the attribute takes, with the sentence
// that says the subject is not of them; none for the attributes refused before.
struct KindRule {
    // Empty when the attribute has no rule; it is then not consulted.
    std::vector<int> kinds;
    // Null means no rule, and the row check skips the subject lookup on it.
    const char* refusal;
};
// Attributes 1 and 2 share their subjects, so an account of attribute 2 accepts a subject of kind
// 1. Attribute 3 also takes kind 4, although an account of attribute 4 is itself refused. 5, 6, 7
// and 9 accept their own kind alone: 7 gives {7}.
KindRule kindRuleOf(int attr) {
    switch (attr) {
        case 1:
        case 2:
            return {{1, 2}, "属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。"};
        case 3:
            return {{3, 4}, "属性为实物，但辅助科目列的内容却不是实物！请更改。"};
        case 5:
        case 6:
        case 7:
        case 9:
            return {{attr}, "属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。"};
        default:
            // Attribute 0, a row without account or with an account that takes no subject, ends
            // here and must pass.
            return {{}, nullptr};
    }
}

}  // namespace

// A column outside 0 to 23 throws std::out_of_range; a negative one does too, since the cast makes
// it huge.
const CardColumn& AssetGridColumn(int col) { return kColumns.at(size_t(col)); }

void LoadAssetGrid(IStringGrid& grid, CardSetQueries& queries) {
    db::RecordSet& cards = *queries.cards;
    const int count = cards.RecordCount();
    // Three cards give five rows, 2 to 4 holding data. Without cards one data row remains, so the
    // grid has three.
    grid.setRowCount(kCardFirstRow + std::max(1, count));
    // Without this a reload that finds no card would keep the former card in row 2, and its id
    // would make validation take the grid as filled.
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        grid.setRowCells(r, std::vector<std::string>(kAssetGridCols));
    int row = kCardFirstRow;
    for (cards.First(); !cards.Eof(); cards.Next(), ++row) {
        // A fresh vector for each card leaves the change mark empty, so a loaded row counts as
        // unchanged.
        std::vector<std::string> cells(kAssetGridCols);
        const std::pair<AssetCol, const char*> shown[] = {
            {AssetName, "mc"},           {AssetUnit, "dwmc"},       {AssetMemo, "bz"},
            {AssetYear, "f_y1"},         {AssetMonth, "f_m1"},      {AssetResidual, "f_resi_v"},
            {AssetMonthly, "f_per_per"}, {AssetNumber, "f_no"},     {AssetClass, "f_lb"},
            {AssetMaker, "f_firm"},      {AssetBuyYear, "f_buy_y"}, {AssetBuyMonth, "f_buy_m"},
            {AssetUseYears, "f_use_y"},  {AssetDepart, "f_depart"}, {AssetStatus, "f_status"}};
        for (const auto& [col, field] : shown) cells[size_t(col)] = cards.AsString(field);
        // A year or month not given is stored as 0; shown as nothing, it is told from a 0 typed.
        for (const auto& [col, field] :
             {std::pair{AssetYear, "f_y1"}, std::pair{AssetMonth, "f_m1"},
              std::pair{AssetBuyYear, "f_buy_y"}, std::pair{AssetBuyMonth, "f_buy_m"}})
            cells[size_t(col)] = CardPeriodText(cards[field]);

        const std::string kjdm = CardCodeText(cards["f_kjdm"]);
        if (const CardAccount* account = queries.Account(kjdm)) {
            cells[AssetAccount] = kjdm + "  " + account->mc;
            cells[AssetKjsx] = std::to_string(account->sx);
        } else {
            // A code that finds no account stays visible and in its hidden cell, so saving the row
            // writes it back. With attribute "0" the row passes validation only while it has no
            // subject.
            cells[AssetAccount] = kjdm;
            cells[AssetKjsx] = "0";
        }
        const std::string fzdm = CardIdText(cards["f_fzdm1"]);
        // An id that finds no subject is still kept below, but with an empty name. Validation then
        // sets the id to "0", and refuses the row if its account has an attribute.
        if (const CardSubject* subject = queries.Subject(CardIdOf(fzdm))) {
            cells[AssetSubject] = subject->mc;
            cells[AssetFzsx] = std::to_string(subject->sx);
        }
        cells[AssetId] = cards.AsString("ID");
        cells[AssetKjdm] = kjdm;
        cells[AssetFzdm] = fzdm;
        grid.setRowCells(row, cells);
    }
    // Numbering comes last because setRowCells has just overwritten column 0 with an empty text;
    // the loop also numbers the blank row of an empty set.
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        grid.setCell(AssetNo, r, CardRowNumber(r));
}

// The first pass rewrites cells, and they stay rewritten even if a later check fails. Account and
// subject are checked on unmarked rows too, so a card nobody touched can hold up the save. Wrong
// is handed only to the period check; the other failures leave it alone.
bool ValidateAssetGrid(IStringGrid& grid, bool setChosen, const CardSetQueries& queries,
                       CardCell* wrong) {
    if (!setChosen) {
        ShowMsg("请先选择一个账套！");
        return false;
    }
    // The grid counts as holding no asset when its single data row has no id, or when the first
    // data row has no name, however many rows follow.
    const int last = grid.rowCount() - 1;
    if ((last <= kCardFirstRow && gbk::trim(grid.cell(AssetId, kCardFirstRow)).empty()) ||
        gbk::trim(grid.cell(AssetName, kCardFirstRow)).empty())
        return false;

    for (int r = kCardFirstRow; r <= last; ++r) {
        std::string account = gbk::trim(grid.cell(AssetAccount, r));
        // Only the picker puts a code beside an account's name; a name without one (text
        // dropped into the cell) is no account, and the note on saving must say so.
        const std::string kjdm = gbk::trim(grid.cell(AssetKjdm, r));
        if (kjdm.empty() || kjdm == "0") account.clear();
        grid.setCell(AssetAccount, r, account);
        // The subject's name is left standing here. A row with a subject but no account thus
        // reaches the next pass with attribute "0" and is refused there, instead of losing its
        // subject silently.
        if (account.empty()) {
            grid.setCell(AssetKjdm, r, "");
            for (int c : {AssetFzdm, AssetKjsx, AssetFzsx}) grid.setCell(c, r, "0");
        }
        const std::string subject = gbk::trim(grid.cell(AssetSubject, r));
        grid.setCell(AssetSubject, r, subject);
        if (subject.empty())
            for (int c : {AssetFzdm, AssetFzsx}) grid.setCell(c, r, "0");
        if (grid.cell(AssetKjdm, r) == "0") grid.setCell(AssetKjdm, r, "");
        // The start year and month stay empty when not given: a 0 there would read as a month
        // typed as 0 at the next save.
        for (int c : {AssetFzdm, AssetKjsx, AssetFzsx, AssetResidual, AssetMonthly})
            if (grid.cell(c, r).empty()) grid.setCell(c, r, "0");
    }

    // Relies on the pass above: an attribute not given is "0" rather than empty, and the names are
    // trimmed. Past the first two checks a row has either attribute "0" and no subject, or another
    // attribute and a subject with an id.
    for (int r = kCardFirstRow; r <= last; ++r) {
        const std::string n = CardRowNumber(r);
        const std::string account = grid.cell(AssetAccount, r);
        const std::string attrText = gbk::trim(grid.cell(AssetKjsx, r));
        const bool hasSubject = !grid.cell(AssetSubject, r).empty();
        // Only the picker puts a subject's id beside its name; a name without one (text
        // pasted into the cell) would save the card without its subject.
        const bool subjectPicked = hasSubject && CardIdOf(grid.cell(AssetFzdm, r)) > 0;
        if (attrText == "0" && hasSubject) {
            ShowMsg(mismatchText(n, account, "没有属性，但辅助科目列却有内容！不对！请更改。"));
            return false;
        }
        // Attribute "5" beside a typed name whose id is "0" is refused here, with the same message
        // as an empty subject.
        if (attrText != "0" && !subjectPicked) {
            ShowMsg(mismatchText(n, account, "有属性，但辅助科目列却没有内容！不对！请选择。"));
            return false;
        }
        // Comes after the subject checks, so an account of attribute 13 without a subject gets the
        // mismatch message first.
        if (attrText == "4" || attrText == "13" || attrText == "14") {
            ShowMsg("[折旧计入的会计科目]有误！\n\n请见第 " + n + " 行的会计科目：" + account +
                    "\n其属性不能是：[实物加数量]或[固定资产(原值或折旧)]！请更改。\n\n"
                    "例：一般应选择类似　管理费用－－折旧费　这样的科目。");
            return false;
        }
        // The lookup goes by the shown name and the allowed kinds, not by the hidden id or the
        // subject's attribute cell.
        const KindRule rule = kindRuleOf(CardWholeNumber(attrText));
        if (rule.refusal && !queries.SubjectNamed(grid.cell(AssetSubject, r), rule.kinds)) {
            ShowMsg(mismatchText(n, account, rule.refusal));
            return false;
        }
    }
    // A start month beyond the year is stored as typed but never comes: the card would never be
    // due; a start year of fewer than four digits (24 for 2024) makes it due at once. A purchase
    // year and month are held to the same.
    using P = CardPeriodPart;
    if (!CardPeriodsFit(grid,
                        {{AssetYear, P::Year, "开始折旧"},
                         {AssetMonth, P::Month, "开始折旧"},
                         {AssetBuyYear, P::Year, "购买"},
                         {AssetBuyMonth, P::Month, "购买"}},
                        wrong))
        return false;
    return CardFiguresFit(grid, AssetMark,
                          {{AssetResidual, "每计量单位残值"}, {AssetMonthly, "月折旧额"}});
}

bool SaveAssetCards(const std::string& dbName, const IStringGrid& grid) {
    auto values = [&grid](int r) -> db::Params {
        auto text = [&](int col) { return CardTextValue(grid.cell(col, r)); };
        auto whole = [&](int col) { return CardWholeNumber(grid.cell(col, r)); };
        // Amounts are stored to two decimals: 33.3333 is written as 33.33.
        auto amount = [&](int col) { return VerRoundTo(CardNumber(grid.cell(col, r)), 2); };
        auto id = [&](int col) { return CardIdOf(grid.cell(col, r)); };
        // The order must follow the question marks of the update below: sixteen columns, then the
        // ID. Neighbours often have the same type, so two swapped values would be stored in each
        // other's column without an error.
        return {text(AssetKjdm),      id(AssetFzdm),        text(AssetUnit),
                text(AssetMemo),      text(AssetNumber),    text(AssetClass),
                text(AssetMaker),     text(AssetDepart),    text(AssetStatus),
                whole(AssetYear),     whole(AssetMonth),    whole(AssetBuyYear),
                whole(AssetBuyMonth), whole(AssetUseYears), amount(AssetResidual),
                amount(AssetMonthly), id(AssetId)};
    };
    // The name mc is not among the columns, so this never renames an asset. Repeating bh in the
    // condition keeps an ID of another kind of subject from being overwritten.
    return SaveCardRows(dbName, grid,
                        {AssetMark,
                         "update fzkmGL set f_kjdm = ?, f_fzdm1 = ?, dwmc = ?, bz = ?, f_no = ?, "
                         "f_lb = ?, f_firm = ?, f_depart = ?, f_status = ?, f_y1 = ?, f_m1 = ?, "
                         "f_buy_y = ?, f_buy_m = ?, f_use_y = ?, f_resi_v = ?, f_per_per = ? "
                         "where ID = ? and (bh = 13 or bh = 14)",
                         values, "固定资产", AssetName});
}

// The old subject goes because its kind may not suit the new account. If the new attribute is not
// "0", the row fails validation until a subject is picked.
void PutAssetAccount(IStringGrid& grid, int row, const std::string& dm, const std::string& mc,
                     const std::string& sx) {
    grid.setCell(AssetKjdm, row, dm);
    grid.setCell(AssetKjsx, row, sx);
    grid.setCell(AssetAccount, row, dm + "  " + mc);
    grid.setCell(AssetFzdm, row, "0");
    grid.setCell(AssetFzsx, row, "0");
    grid.setCell(AssetSubject, row, "");
}

// Call it after PutAssetAccount, which empties these three cells. Id and name go in together, as
// validation refuses a name without a positive id.
void PutAssetSubject(IStringGrid& grid, int row, const std::string& id, const std::string& mc,
                     const std::string& sx) {
    grid.setCell(AssetFzdm, row, id);
    grid.setCell(AssetFzsx, row, sx);
    grid.setCell(AssetSubject, row, mc);
}

// Removing the account takes the subject along; removing the subject keeps the account and its
// attribute.
void ClearAssetPickerCell(IStringGrid& grid, int row, int col) {
    if (col == AssetAccount) {
        grid.setCell(AssetKjdm, row, "");
        grid.setCell(AssetSubject, row, "");
        for (int c : {AssetFzdm, AssetKjsx, AssetFzsx}) grid.setCell(c, row, "0");
    } else if (col == AssetSubject) {
        grid.setCell(AssetFzdm, row, "0");
        grid.setCell(AssetFzsx, row, "0");
    } else {
        // Leaves before the shared last step, which would otherwise blank an ordinary text cell.
        return;
    }
    grid.setCell(col, row, "");
}

// Looks at unmarked rows as well. It counts on validation having emptied account cells that have
// no code beside them.
std::string AssetSaveNote(const IStringGrid& grid) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        if (gbk::trim(grid.cell(AssetAccount, r)).empty())
            return "\n\n注：\n折旧计入的科目没有选择！[如：第 " + CardRowNumber(r) +
                   " 行]\n可以不选择，但这样的资产将不予折旧";
    return {};
}
