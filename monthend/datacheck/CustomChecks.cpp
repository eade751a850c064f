/*
 * Moves the custom voucher checks of an account set between the table pzCheckGL and a grid with
 * headings in row 0 and account, limit mode and message in columns 1 to 3. ValidateCustomChecks
 * trims the cells and reports the last row to keep; SaveCustomChecks then replaces the whole table
 * with the rows up to it, so it must run after a successful validation. Account and limit cells
 * are display texts that saving takes apart by position, which ties their layout to the parsing.
 */
#include "monthend/datacheck/CustomChecks.h"

#include <cstdio>

#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// The first N characters (not bytes) of UTF-8 text.
std::string firstChars(const std::string& s, size_t n) {
    // The lead byte gives the length of each character: two characters of "a数b" take 1 + 3 = 4
    // bytes. The final min covers a last character that is cut short.
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}

}  // namespace

const std::vector<std::string>& LimitModeTexts() {
    // The leading digit of each text equals its index; loading picks by index and saving reads the
    // digit back.
    static const std::vector<std::string> t{"0 )不允许记入借方", "1 )不允许记入贷方",
                                            "2 )借方不允许为负", "3 )贷方不允许为负"};
    return t;
}

// Pads the code to 20 bytes, so "1001" gets 16 spaces before the name and saving can cut the code
// off again.
std::string AccountPickerText(const std::string& dm, const std::string& mc) {
    std::string code = dm.size() > 20 ? dm.substr(0, 20) : dm;
    code.resize(20, ' ');
    return code + mc;
}

std::vector<CustomCheckAccount> ReadCheckAccounts(const db::Database& set) {
    std::vector<CustomCheckAccount> out;
    auto rs = set.query("select dm, mc, lb, fx, sx from kjkmGL order by dm");
    for (rs->First(); !rs->Eof(); rs->Next())
        out.push_back({gbk::trim(rs->AsString("dm")), rs->AsString("mc"), rs->AsString("lb"),
                       rs->AsString("fx"), rs->AsString("sx")});
    return out;
}

void InitCustomCheckGrid(IStringGrid& grid) {
    grid.setRowCount(CustomCheckRows + 1);
    grid.setCell(0, 0, "行号");
    grid.setCell(1, 0, "会计科目");
    grid.setCell(2, 0, "限制方式");
    grid.setCell(3, 0, "违反时的提示信息");
    for (int r = 1; r <= CustomCheckRows; ++r) grid.setCell(0, r, std::to_string(r));
}

void ClearCustomCheckGrid(IStringGrid& grid) {
    grid.setRowCount(CustomCheckRows + 1);
    for (int r = 1; r <= CustomCheckRows; ++r)
        for (int c = 1; c <= 3; ++c) grid.setCell(c, r, "");
}

void LoadCustomChecks(const db::Database& set, const std::vector<CustomCheckAccount>& accounts,
                      IStringGrid& grid) {
    // Only row 1 is blanked here; rows below the loaded ones keep their content unless
    // ClearCustomCheckGrid ran before.
    for (int c = 1; c <= 3; ++c) grid.setCell(c, 1, "");
    auto rs = set.query("select kjdm, op_limitMode, op_memo from pzCheckGL order by xh, id");
    int r = 1;
    for (rs->First(); !rs->Eof() && r <= CustomCheckRows; rs->Next(), ++r) {
        const std::string code = gbk::trim(rs->AsString("kjdm"));
        std::string name;
        for (const auto& a : accounts)
            if (gbk::trim(a.dm) == code) {
                name = a.mc;
                break;
            }
        grid.setCell(1, r, AccountPickerText(code, name));
        const int64_t mode = rs->FieldByName("op_limitMode").AsInteger();
        // A mode outside 0 to 3 leaves the cell empty, which makes the row incomplete for
        // validation.
        grid.setCell(2, r, mode >= 0 && mode <= 3 ? LimitModeTexts()[size_t(mode)] : "");
        grid.setCell(3, r, rs->AsString("op_memo"));
    }
}

std::optional<std::string> ValidateCustomChecks(IStringGrid& grid, bool noSet, int& last) {
    last = 0;
    if (noSet) return std::string("请选择一个账套！");
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c <= 3; ++c) grid.setCell(c, r, gbk::trim(grid.cell(c, r)));
    const auto complete = [&](int r) {
        return !grid.cell(1, r).empty() && !grid.cell(2, r).empty();
    };
    // With rows 1, 2 and 4 complete, last becomes 4 and row 3 is reported as the gap. Incomplete
    // rows after the last complete one are ignored, and a missing message does not make a row
    // incomplete. If no row is complete, last stays 0 and saving empties the table.
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        if (complete(r)) {
            last = r;
            break;
        }
    for (int r = last - 1; r >= 1; --r)
        if (!complete(r)) {
            const int blank = r;
            last = 0;
            return "中间不能有空行！\r\n第 " + std::to_string(blank) +
                   " 行是空行！\r\r1) 鼠标按住行号、可以拖动到需要的行。\r2) "
                   "每一列都必须选择（或填写）才有效。\r3) "
                   "会计科目选择第一个空白行并保存、即删除本行。";
        }
    return std::nullopt;
}

void SaveCustomChecks(const db::Database& set, const IStringGrid& grid, int last) {
    // The delete and the inserts share one transaction, so the old list is replaced only at the
    // commit.
    db::Transaction tx(set);
    set.exec("delete from pzCheckGL");
    for (int r = 1; r <= last; ++r) {
        const std::string account = grid.cell(1, r);
        const std::string code = gbk::trim(account.substr(0, std::min<size_t>(20, account.size())));
        const std::string limit = grid.cell(2, r);
        // "2 )" and its text give "2 " and, trimmed, the digit 2; anything but a single digit is
        // stored as 0.
        const std::string digit = gbk::trim(limit.substr(0, std::min<size_t>(2, limit.size())));
        set.exec(
            "insert into pzCheckGL (xh, kjdm, op_limitMode, op_memo) values (?, ?, ?, ?)",
            {r, code, digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9' ? digit[0] - '0' : 0,
             firstChars(grid.cell(3, r), CustomCheckMemoChars)});
    }
    tx.commit();
}
