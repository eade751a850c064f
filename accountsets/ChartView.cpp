/*
 * Turns the chart of accounts and the auxiliary subjects into the rows, headings, widths and hint
 * texts that a window can show as they are. A query is opened first; the row builders then walk it
 * with its filter off, test each row against the typed text and format the cells by column
 * position. The kind index ties the auxiliary parts together: the same number selects the query's
 * condition, the headings, the widths and the cell layout, so these have to change together. The
 * used-code loaders and attribute lists report database errors themselves and hand back an empty
 * result.
 */
#include "accountsets/ChartView.h"

#include <algorithm>
#include <exception>

#include "accountsets/AuxSubjects.h"
#include "core/MyPeriods.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "shell/PickerList.h"

const char* const AuxHintLine1 = "△点击左侧某个会计科目，可显示该科目可用的辅助科目";
const char* const AuxHintLine2 = "　或者点击下方辅助科目类别，可显示该类别的辅助科目";

namespace {

// The rows of a query the typed text passes, as positions in the query's order; every
// position for a blank text.
std::vector<bool> passing(db::RecordSet& query, const PickerRoles& roles, std::string_view typed) {
    // Match returns the positions of the hits; they become one flag per row, so that a walk over
    // the query can test each row by its running number.
    PickerList list;
    list.Load(query, roles);
    std::vector<bool> pass(size_t(list.Count()), false);
    for (int i : list.Match(typed, BlankInput::AllRows)) pass[size_t(i)] = true;
    return pass;
}

// Walks every row of a query in its order with its filter off; the filter and the cursor
// are put back afterwards.
template <typename Fn>
void eachRow(db::RecordSet& query, Fn&& fn) {
    // The counter given to fn runs over every row, filtered out or not, because the flags of
    // passing are looked up by that position. A filter left on would shift the numbers.
    const auto mark = query.GetBookmark();
    const bool filtered = query.Filtered();
    if (filtered) query.SetFiltered(false);
    size_t i = 0;
    for (query.First(); !query.Eof(); query.Next()) fn(i++);
    if (filtered) query.SetFiltered(true);
    if (mark) query.GotoBookmark(mark);
}

// A column the query lacks has a negative index and gives an empty cell, so one row builder can
// serve tables without some of the optional columns.
std::string text(db::RecordSet& q, int index) {
    return index < 0 ? std::string() : q.Fields(index).AsString();
}

// A number of the card columns as the grid shows it: 15 significant digits, Null as 0.
std::string number(db::RecordSet& q, int index) {
    return index < 0 ? std::string() : num::text15(q.Fields(index).AsFloat());
}

// The month is not padded: 2023 and 1 give "2023.1", 2023 and 10 give "2023.10". Nulls give "0.0",
// and two absent columns leave just the dot.
std::string yearMonth(db::RecordSet& q, int year, int month) {
    return number(q, year) + "." + number(q, month);
}

}  // namespace

// Ordering by dm puts a parent directly before the codes that begin with its own, which the
// indented names in the grid rely on to read as a tree.
bool OpenChartQuery(DbQuery& query, const std::string& dbName) {
    return OpenDbQuery(query, dbName, "select * from kjkmGL order by dm ");
}

bool OpenAuxKindQuery(DbQuery& query, const std::string& dbName, int kindIndex) {
    // The condition is one of the fixed texts of the kind list, never input.
    return OpenDbQuery(
        query, dbName,
        "select * from fzkmGL where " + AuxKindFilterSql(kindIndex) + " order by mc");
}

// The database is opened ahead of the try block because the handler needs its path for the
// message.
bool LoadUsedAccountCodes(UsedAccountCodes& codes, const std::string& dbName) {
    const db::Database d = OpenDbFile(dbName);
    try {
        codes.Load(d);
        return true;
    } catch (const std::exception& e) {
        // Drops any list loaded earlier, so after a failure IsUsed answers false for every code.
        // The false result is what tells this apart from a set without any use; deletion does not
        // depend on this list and queries the tables itself.
        codes = UsedAccountCodes();
        ShowDbError(e, d.path());
        return false;
    }
}

bool LoadUsedAuxSubjects(UsedAuxSubjects& ids, const std::string& dbName) {
    const db::Database d = OpenDbFile(dbName);
    try {
        ids.Load(d);
        return true;
    } catch (const std::exception& e) {
        // As with the account codes, a failed read leaves no ids rather than those of an earlier
        // load.
        ids = UsedAuxSubjects();
        ShowDbError(e, d.path());
        return false;
    }
}

// Splits a coding rule into the length of each level and the running total. "4222" gives level
// lengths 4, 2, 2, 2, cumulative lengths 4, 6, 8, 10 and a code length of 10. Digits after the
// eighth are ignored.
RuleLevels CodingRuleLevels(std::string_view rule) {
    RuleLevels r;
    const std::string digits = gbk::trim(rule);
    for (size_t i = 0; i < digits.size() && i < 8; ++i) {
        const char c = digits[i];
        // A character that is not a digit counts as a level of length 0: the total stays as it
        // was, and the later digits keep their positions.
        const int digit = (c >= '0' && c <= '9') ? c - '0' : 0;
        r.codeLength += digit;
        r.levelLen[i] = digit;
        r.cumLen[i] = r.codeLength;
    }
    return r;
}

// The numbers have gaps, and every value without a case of its own, such as 5 or 14, is shown as
// an expense.
std::string ChartCategoryText(int lb) {
    switch (lb) {
        case 0:
            return "资产";
        case 1:
            return "负债";
        case 2:
            return "权益";
        case 3:
            return "收入";
        case 4:
            return "成本";
        case 12:
            return "预算结余";
        case 13:
            return "预算收入";
        case 15:
            return "预算支出";
        default:
            return "费用";
    }
}

std::string IndentedAccountName(std::string_view mc, int jc) {
    // Four spaces for each level below the first: level 1 gets none, level 3 gets eight. The max
    // keeps a stored level of 0 or less from turning into a huge unsigned count.
    return std::string(size_t(std::max(jc - 1, 0)) * 4, ' ') + std::string(mc);
}

// Typed text and the attribute choice exclude each other: once something is typed, show is ignored
// and the search covers accounts with and without an attribute. An inactive query gives no rows.
std::vector<ChartGridRow> ChartGridRows(db::RecordSet& chart, ChartShow show,
                                        std::string_view typed) {
    std::vector<ChartGridRow> out;
    if (!chart.Active()) return out;
    const bool blank = gbk::trimView(typed).empty();
    // Computed before the walk below starts, since both use the same query. The roles name the
    // columns searched: code, the two input codes and the name.
    const std::vector<bool> pass =
        blank ? std::vector<bool>() : passing(chart, {"dm", "py", "wb", "mc", "", ""}, typed);
    const int dm = chart.FieldIndex("dm"), mc = chart.FieldIndex("mc"), jc = chart.FieldIndex("jc"),
              sx = chart.FieldIndex("sx"), lb = chart.FieldIndex("lb"), fx = chart.FieldIndex("fx"),
              hb = chart.FieldIndex("hb"), mj = chart.FieldIndex("mj"), bz = chart.FieldIndex("bz");
    out.reserve(size_t(chart.RecordCount()));
    eachRow(chart, [&](size_t i) {
        const int attr = int(chart.Fields(sx).AsInteger());
        if (blank) {
            if (show == ChartShow::WithAttribute && attr == 0) return;
            if (show == ChartShow::WithoutAttribute && attr != 0) return;
        } else if (i >= pass.size() || !pass[i]) {
            return;
        }
        ChartGridRow row;
        // Numbers the rows that were kept, not the query's positions, so the first column runs 1,
        // 2, 3 without gaps under a search.
        row[0] = std::to_string(out.size() + 1);
        row[1] = gbk::trim(text(chart, dm));
        row[2] = IndentedAccountName(text(chart, mc), int(chart.Fields(jc).AsInteger()));
        row[3] = AttributeName(attr, true);
        row[4] = ChartCategoryText(int(chart.Fields(lb).AsInteger()));
        row[5] = chart.Fields(fx).AsInteger() == 0 ? "借方" : "贷方";
        row[6] = chart.Fields(hb).AsBoolean() ? "是" : "";
        row[7] = chart.Fields(mj).AsBoolean() ? "是" : "";
        row[8] = text(chart, bz);
        out.push_back(std::move(row));
    });
    return out;
}

// The order of the texts must match the cell numbers filled in AuxGridRows. Kinds 5 and 6 have
// layouts of their own; every other index shares the contact layout. ID comes last in all three.
std::array<std::string, kAuxGridCols> AuxGridHeadings(int kindIndex) {
    if (kindIndex == 5)
        return {"行号",     "名称",     "计量单位",           "开始折旧年月",
                "预计残值", "月折旧额", "折旧费计入会计科目", "折旧费计入辅助科目",
                "购买年月", "生产厂商", "预计使用年限",       "使用部门",
                "备注",     "ID"};
    if (kindIndex == 6)
        return {"行号",
                "名称",
                "摊提类别",
                "开始摊提年月",
                "月摊提额",
                "提取总值",
                "记录原值的会计科目",
                "借方会计科目",
                "贷方会计科目",
                "电话",
                "传真",
                "eMAIL",
                "备注",
                "ID"};
    return {"行号", "名称",   "是否被专用", "币种", "计量单位", "地址", "开户行",
            "账号", "联系人", "电话",       "传真", "eMAIL",    "备注", "ID"};
}

std::array<int, kAuxGridCols> AuxGridWidths(int kindIndex) {
    std::array<int, kAuxGridCols> w;
    // Columns that no branch below names keep -1. For kind 3, for example, columns 4 to 11 stay at
    // -1, while 2, 3 and 12 get a width.
    w.fill(-1);
    w[kAuxIdCol] = 0;
    w[0] = 35;
    w[1] = 185;
    if (kindIndex == 5) {
        w[2] = 60;
        for (int c = 3; c <= 12; ++c) w[size_t(c)] = 100;
        return w;
    }
    if (kindIndex == 6) {
        w[2] = 60;
        for (int c = 3; c <= 8; ++c) w[size_t(c)] = 100;
        // These are the contact columns and the remark; their cells are still filled for this kind
        // but get no width.
        for (int c = 9; c <= 12; ++c) w[size_t(c)] = 0;
        return w;
    }
    const bool holder = kindIndex == 0, goods = kindIndex == 1, project = kindIndex == 2,
               unit = kindIndex == 4;
    w[2] = 100;
    // Currency and unit of measure take turns: goods get a width for column 4, the other kinds for
    // column 3.
    if (!goods) w[3] = 60;
    if (goods) w[4] = 60;
    if (unit) w[5] = 150;
    if (holder || unit) {
        w[6] = 120;
        w[7] = 100;
    }
    if (project || unit)
        for (int c = 8; c <= 11; ++c) w[size_t(c)] = 100;
    w[12] = 100;
    return w;
}

// Builds the cells in the layout that AuxGridHeadings gives for the same kind. The query should
// hold subjects of that kind, since the index only selects the layout and does not filter rows.
std::vector<AuxGridRow> AuxGridRows(db::RecordSet& aux, int kindIndex, std::string_view typed) {
    std::vector<AuxGridRow> out;
    if (!aux.Active()) return out;
    const bool blank = gbk::trimView(typed).empty();
    // The code role is blank here: subjects are found by py, wb or name only.
    const std::vector<bool> pass =
        blank ? std::vector<bool>() : passing(aux, {"", "py", "wb", "mc", "", ""}, typed);
    auto ix = [&](const char* name) { return aux.FieldIndex(name); };
    const int id = ix("ID"), mc = ix("mc"), flMc = ix("flMc"), sx = ix("sx"), wbMC = ix("wbMC"),
              dwmc = ix("dwmc"), address = ix("address"), bank = ix("bankdetail"),
              bankNo = ix("bankNo"), ren = ix("Ren"), tel = ix("tel"), fax = ix("fax"),
              eMail = ix("eMail"), bz = ix("bz");
    const int y1 = ix("f_y1"), m1 = ix("f_m1"), resi = ix("f_resi_v"), per = ix("f_per_per"),
              kjdm = ix("f_kjdm"), fzdm1 = ix("f_fzdm1"), buyY = ix("f_buy_y"),
              buyM = ix("f_buy_m"), firm = ix("f_firm"), useY = ix("f_use_y"),
              depart = ix("f_depart"), lb = ix("f_lb"), no = ix("f_no"), tmp = ix("f_tmp");
    out.reserve(size_t(aux.RecordCount()));
    eachRow(aux, [&](size_t i) {
        if (!blank && (i >= pass.size() || !pass[i])) return;
        AuxGridRow row;
        row[0] = std::to_string(out.size() + 1);
        row[1] = text(aux, mc);
        row[13] = text(aux, id);
        // Fixed-asset cards fill all their cells here and leave early, so the contact and currency
        // cells below never touch them.
        if (kindIndex == 5) {
            row[2] = text(aux, dwmc);
            row[3] = yearMonth(aux, y1, m1);
            row[4] = number(aux, resi);
            row[5] = number(aux, per);
            row[6] = text(aux, kjdm);
            row[7] = number(aux, fzdm1);
            row[8] = yearMonth(aux, buyY, buyM);
            row[9] = text(aux, firm);
            row[10] = number(aux, useY);
            row[11] = text(aux, depart);
            row[12] = text(aux, bz);
            out.push_back(std::move(row));
            return;
        }
        const std::string dedicatedTo = gbk::trim(text(aux, flMc));
        if (!dedicatedTo.empty()) row[2] = "已被[" + dedicatedTo + "]专用";
        // Only an sx of 1 shows a currency. A missing name is spelled out in the cell, so that it
        // differs from a subject without foreign currency, whose cell stays empty.
        if (aux.Fields(sx).AsInteger() == 1) {
            const std::string currency = gbk::trim(text(aux, wbMC));
            row[3] = currency.empty() ? "(缺外币名称)" : currency;
        }
        row[4] = text(aux, dwmc);
        row[5] = text(aux, address);
        row[6] = text(aux, bank);
        row[7] = text(aux, bankNo);
        row[8] = text(aux, ren);
        row[9] = text(aux, tel);
        row[10] = text(aux, fax);
        row[11] = text(aux, eMail);
        row[12] = text(aux, bz);
        if (kindIndex == 6) {
            // The amortisation columns over the contact ones; 9 to 12 keep theirs.
            const std::string kind = text(aux, lb);
            row[2] = kind;
            row[3] = yearMonth(aux, y1, m1);
            row[4] = number(aux, per);
            // The total is shown for this one category; for others the cell is cleared, which also
            // removes the address put there above.
            row[5] = gbk::trim(kind) == "预提类" ? number(aux, resi) : std::string();
            row[6] = text(aux, no);
            row[7] = text(aux, kjdm);
            row[8] = text(aux, tmp);
        }
        out.push_back(std::move(row));
    });
    return out;
}

std::string AuxCountCaption(size_t count) { return " 共 " + std::to_string(count) + " 条记录"; }

// Gives the kind index that the grid functions and AuxKindFilterSql take. Several attributes share
// a kind, such as the two fixed-asset ones under 5. The match is on the exact text, and an empty
// or unknown one gives -1, which callers must check before using it as a kind.
int AuxKindIndexOfAttribute(std::string_view a) {
    if (a == "户头" || a == "日记账") return 0;
    if (a == "实物" || a == "实物加数量") return 1;
    if (a == "项目") return 2;
    if (a == "部门") return 3;
    if (a == "单位") return 4;
    if (a == "固定资产原值" || a == "固定资产折旧") return 5;
    if (a == "摊销或预提") return 6;
    return -1;
}

// Names only the attributes that share a kind with another; the rest, unknown texts included, come
// back unchanged because kind and attribute have the same name.
std::string AuxKindNameOfAttribute(std::string_view a) {
    if (a == "日记账") return "户头";
    if (a == "实物加数量") return "实物";
    if (a == "固定资产原值" || a == "固定资产折旧") return "固定资产";
    return std::string(a);
}

std::array<std::string, 2> AccountUseHint(std::string_view code, std::string_view name,
                                          std::string_view attributeText) {
    // Without an account both lines are empty strings.
    if (code.empty()) return {};
    const std::string account = "[" + std::string(code) + " " + std::string(name) + "]";
    if (attributeText.empty())
        return {"△" + account + "未设置任何属性，", "　　　　故不能使用以下任何的辅助科目"};
    return {"△" + account + "的属性为：【" + std::string(attributeText) + "】",
            "　　　　故可以使用以下【" + AuxKindNameOfAttribute(attributeText) + "】中的所有名称"};
}

std::vector<AttributedAccount> AccountsWithAttribute(const std::string& dbName, bool byAttribute) {
    std::vector<AttributedAccount> out;
    const db::Database d = OpenDbFile(dbName);
    try {
        // Only fixed pieces of text are joined into the statement. Sorting by sx first groups the
        // accounts by attribute, with the codes in order inside each group.
        auto rs = d.query(std::string("select dm,mc,sx,jc from kjkmGL where sx > 0 order by ") +
                          (byAttribute ? " sx, dm " : " dm "));
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back({gbk::trim(rs->AsString("dm")), rs->AsString("mc"),
                           int(rs->FieldByName("sx").AsInteger()),
                           int(rs->FieldByName("jc").AsInteger())});
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        // Rows read before the error are dropped, so a caller gets the full list or none; an empty
        // list can also mean that no account has an attribute.
        out.clear();
    }
    return out;
}

// Lays out one list line: the code padded or cut to 20 bytes, the name, 100 spaces and the
// attribute number. For 1002 that is the code and 16 spaces, so the names line up, while the
// number stands far to the right and can be read back from the end of the line.
std::string DedicationListEntry(std::string_view dm, std::string_view mc, int sx) {
    return gbk::byteSlice(std::string(dm) + std::string(20, ' '), 0, 20) + std::string(mc) +
           std::string(100, ' ') + std::to_string(sx);
}

// Takes the same accounts as AccountsWithAttribute from a chart that is already open, in the
// chart's own order and regardless of its filter.
std::vector<AttributedAccount> AttributedAccountsOf(db::RecordSet& chart) {
    std::vector<AttributedAccount> out;
    if (!chart.Active()) return out;
    const int dm = chart.FieldIndex("dm"), mc = chart.FieldIndex("mc"), sx = chart.FieldIndex("sx"),
              jc = chart.FieldIndex("jc");
    eachRow(chart, [&](size_t) {
        const int attr = int(chart.Fields(sx).AsInteger());
        if (attr > 0)
            out.push_back({gbk::trim(text(chart, dm)), text(chart, mc), attr,
                           int(chart.Fields(jc).AsInteger())});
    });
    return out;
}

std::string AccountNameInChart(db::RecordSet& chart, std::string_view code) {
    std::string name;
    if (!chart.Active()) return name;
    const int dm = chart.FieldIndex("dm"), mc = chart.FieldIndex("mc");
    bool found = false;
    // The walk cannot be left early, so found keeps the first match from being overwritten by a
    // later row with the same code. The stored code is trimmed but the argument is not, so it must
    // arrive without blanks; no match gives an empty name.
    eachRow(chart, [&](size_t) {
        if (!found && gbk::trim(text(chart, dm)) == code) {
            name = text(chart, mc);
            found = true;
        }
    });
    return name;
}
