#pragma once
// An account set cw001.mdb with a small chart (cash and bank are monetary, receivables
// kept per holder, goods with quantities, payables, income and expense) and three
// auxiliary subjects, opened for entry in bookkeeping month 2024.5 (start 2023.1) on a
// plain grid and header. Messages are recorded; questions are answered from a queue
// (Yes when it is empty), plain messages never take an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherRenumber.h"

class QuestionSink : public RecordingSink {
public:
    std::deque<MsgAnswer> questions;
    // Called with each question before it is answered (what another user does meanwhile).
    std::function<void(const std::string& text)> whileAsked;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        shown.push_back({title, text, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (whileAsked) whileAsked(text);
        if (questions.empty()) return MsgAnswer::Yes;
        const MsgAnswer a = questions.front();
        questions.pop_front();
        return a;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : shown) out.push_back(s.text);
        return out;
    }
    bool asked(const std::string& part) const {
        for (const auto& s : shown)
            if (s.buttons != MsgButtons::Ok && s.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// Records what the routines tell the window.
class RecordingView : public EntryView {
public:
    EntryContext* ctx = nullptr;
    int col = -1, row = -1;
    int applied = 0, cleared = 0, startedNew = 0;
    VoucherTotals totals;
    StoredVoucherHead head;
    std::string hint;
    bool demo = false, listsChanged = false;
    void ApplyEntryMode() override { ++applied; }
    void VoucherCleared() override { ++cleared; }
    void VoucherLoaded(const StoredVoucherHead& h) override { head = h; }
    void TotalsShown(const VoucherTotals& t) override { totals = t; }
    void MoveGridCursor(int c, int r) override {
        if (c >= 0) col = c;
        row = r;
    }
    void ShowHint(const std::string& t) override { hint = t; }
    bool TakePickerListsChanged() override {
        const bool was = listsChanged;
        listsChanged = false;
        return was;
    }
    bool DemoActive() const override { return demo; }
    void StartNewVoucher() override {
        ++startedNew;
        if (ctx) StartAddingVoucher(*ctx);
    }
};

// A renumbering dialog that answers what the test says and remembers the question.
struct AnsweringChooser : RenumberChooser {
    RenumberChoice answer = RenumberChoice::GiveUp;
    int asked = 0, oldNumber = 0, newNumber = 0;
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int o,
                                     int n) override {
        ++asked;
        oldNumber = o;
        newNumber = n;
        return answer;
    }
};

class EntryTest : public AccountSetTest {
protected:
    QuestionSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    PlainStringGrid grid{kVoucherGridCols, 2, 1, 1};
    PlainVoucherHeader header;
    RecordingView view;
    std::unique_ptr<EntryContext> ctx;
    AnsweringChooser chooser;
    std::map<std::string, int64_t> aux;  // subject ids by name

    void SetUp() override {
        AccountSetTest::SetUp();
        SysDataDir = dir_.string() + "/";
        OperatorName = "张三";
        OperatorRights.clear();
        scope = std::make_unique<ScopedMessageSink>(rec);
        struct Acc {
            const char* dm;
            const char* mc;
            int lb, fx, sx;
            bool hb;
        };
        for (const Acc& a :
             {Acc{"1001", "库存现金", 0, 0, 0, true}, Acc{"1002", "银行存款", 0, 0, 0, true},
              Acc{"1012", "其他货币资金", 0, 0, 2, false}, Acc{"1122", "应收账款", 0, 0, 1, false},
              Acc{"1405", "库存商品", 0, 0, 4, false}, Acc{"2202", "应付账款", 1, 1, 0, false},
              Acc{"6001", "主营业务收入", 3, 1, 0, false}, Acc{"6602", "管理费用", 5, 0, 0, false}})
            d_.exec(
                "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?, ?, 1, 1, ?, ?, ?, "
                "?)",
                {a.dm, a.mc, a.lb, a.fx, a.sx, a.hb ? 1 : 0});
        struct Sub {
            int bh;
            const char* mc;
            int sx;
            const char* dwmc;
            const char* wbMC;
        };
        for (const Sub& s : {Sub{3, "钢材", 0, "吨", ""}, Sub{1, "甲公司", 0, "", ""},
                             Sub{1, "美国客户", 1, "", "美元"}}) {
            d_.exec("insert into fzkmGL (bh, mc, sx, dwmc, wbMC) values (?, ?, ?, ?, ?)",
                    {s.bh, s.mc, s.sx, s.dwmc, s.wbMC});
            aux[s.mc] = d_.lastInsertId();
        }
        ctx = std::make_unique<EntryContext>(grid, header, &view);
        view.ctx = ctx.get();
        grid.setCell(0, 1, "1");
    }
    void TearDown() override {
        ctx.reset();
        scope.reset();
        OperatorName.clear();
        OperatorRights.clear();
        AccountSetTest::TearDown();
    }

    ChosenAccountSet theSet() const {
        ChosenAccountSet s;
        s.name = "测试账套";
        s.dbName = "cw001.mdb";
        s.unitName = "某某公司";
        s.supervisor = "主管甲";
        s.bookkeeper = "记账乙";
        s.auditor = "审核丙";
        s.beginYear = 2023;
        s.beginMonth = 1;
        s.jzYear = 2024;
        s.jzMonth = 5;
        return s;
    }
    // Opens the set for entry (its bookkeeping month's last voucher is shown).
    void open() { ASSERT_EQ(OpenAccountSetForEntry(*ctx, theSet()), SetOpening::Opened); }

    // Denies the rights codes (every other right granted).
    void deny(std::initializer_list<int> codes) {
        if (RightCodes.empty()) InitRightsTable();
        OperatorRights.assign(RightCodes.size(), '1');
        for (int code : codes) OperatorRights[size_t(RightPosition(code) - 1)] = '0';
    }

    // A stored voucher of 2024.5 (or the given month) with lines on (code, debit, credit).
    struct Posting {
        std::string kjdm;
        double jf = 0, df = 0;
        std::string zy = "摘要";
    };
    void voucher(int pzh, const std::vector<Posting>& lines, int month = 5,
                 const std::string& maker = "张三", bool isAuto = false) {
        int xh = 0;
        for (const Posting& p : lines)
            d_.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, jfJE, "
                "dfJE, zdRen, IsAuto) values (2024, ?, 3, ?, ?, 2, ?, ?, "
                "coalesce((select sx from kjkmGL where dm = ?), 0), ?, ?, ?, ?)",
                {month, pzh, ++xh, p.zy, p.kjdm, p.kjdm, p.jf, p.df, maker, isAuto ? 1 : 0});
    }
    // Vouchers 1..n of 2024.5, two lines each: debit cash, credit income, amount 100 * k.
    void vouchers(int n, int month = 5) {
        for (int k = 1; k <= n; ++k)
            voucher(k, {{"1001", 100.0 * k, 0}, {"6001", 0, 100.0 * k}}, month);
    }

    // The header as the window holds it.
    void setHeader(const std::string& y, const std::string& m, const std::string& d,
                   const std::string& n, const std::string& fjs = "0") {
        header.SetText(HeaderField::Year, y);
        header.SetText(HeaderField::Month, m);
        header.SetText(HeaderField::Day, d);
        header.SetText(HeaderField::Number, n);
        header.SetText(HeaderField::Attachments, fjs);
    }
    // A line as a producer fills it: account data from the list, the amount on one side,
    // "*" in column 19.
    struct Produced {
        std::string kjdm;
        std::string jf = "0", df = "0";
        std::string zy = "摘要";
        std::string auxName{};
        std::string qty = "0", price = "0";  // of the side with the amount
        std::string bz{};
        std::string counterName{};
    };
    void produce(int row, const Produced& p) {
        if (row > grid.rowCount() - 1) grid.setRowCount(row + 1);
        const AccountEntry* a = ctx->lists.Account(p.kjdm);
        ASSERT_NE(a, nullptr) << p.kjdm;
        std::vector<std::string> c(kVoucherGridCols);
        c[vcol::LineNo] = std::to_string(row);
        c[vcol::Summary] = p.zy;
        c[vcol::AccountName] = a->mc;
        c[vcol::AccountCode] = a->dm;
        c[vcol::AccountAttr] = std::to_string(a->sx);
        c[vcol::Category] = std::to_string(a->lb);
        c[vcol::Side] = std::to_string(a->fx);
        c[vcol::AuxName] = p.auxName;
        c[vcol::AuxId] = p.auxName.empty() ? "0" : std::to_string(aux.at(p.auxName));
        c[vcol::AuxAttr] =
            p.auxName.empty() ? "0" : std::to_string(ctx->lists.Aux(aux.at(p.auxName))->sx);
        c[vcol::StoredAccountAttr] = c[vcol::AccountAttr];
        c[vcol::StoredAuxAttr] = c[vcol::AuxAttr];
        c[vcol::Debit] = p.jf;
        c[vcol::Credit] = p.df;
        const bool debit = p.jf != "0";
        c[vcol::DebitQty] = debit ? p.qty : "0";
        c[vcol::DebitPrice] = debit ? p.price : "0";
        c[vcol::CreditQty] = debit ? "0" : p.qty;
        c[vcol::CreditPrice] = debit ? "0" : p.price;
        c[vcol::CounterId] = p.counterName.empty() ? "0" : std::to_string(aux.at(p.counterName));
        c[vcol::CounterName] = p.counterName;
        c[vcol::Mark] = p.bz;
        c[vcol::Changed] = "*";
        grid.setRowCells(row, c);
        ctx->EntryModified = true;
    }

    // Stored lines of a voucher as "kjdm|jfJE|dfJE" in line order.
    std::vector<std::string> stored(int pzh, int month = 5) {
        return rows(
            "select kjdm, jfJE, dfJE from pzGL where year = 2024 and month = ? and pzh = ? "
            "order by XhinPzh, id",
            {month, pzh}, {"kjdm", "jfJE", "dfJE"});
    }
    // The voucher numbers of the month in use.
    std::vector<std::string> numbers(int month = 5) {
        return rows("select distinct pzh from pzGL where year = 2024 and month = ? order by pzh",
                    {month}, {"pzh"});
    }
    std::string cell(int col, int row) const { return grid.cell(col, row); }
    // Runs SQL beside the data layer (a trigger that makes a write fail).
    void rawSql(const std::string& sql) { RawExec(d_, sql); }
    std::string head(HeaderField f) const { return header.Text(f); }
    bool shown(const std::string& text) const {
        const auto t = rec.texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};
