#pragma once
// An installation folder for the voucher window: cw.ini (the default one), sysdata/ with
// cwSys.mdb and account sets made as the creation leaves them (their database from the
// empty account-set database) with a small chart and two auxiliary subjects; the operator
// 张三 logged in with every right. Messages are recorded; questions are answered from a
// queue (Yes when it is empty).
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"

class AnsweringSink : public RecordingSink {
public:
    std::deque<MsgAnswer> questions;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        shown.push_back({title, text, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (questions.empty()) return MsgAnswer::Yes;
        const MsgAnswer a = questions.front();
        questions.pop_front();
        return a;
    }
    bool saw(const std::string& text) const {
        for (const auto& s : shown)
            if (s.text == text) return true;
        return false;
    }
};

class VoucherWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    AnsweringSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {}, error)) << error;
        OperatorName = "张三";
        OperatorRights.clear();
        OperatorIsAdmin = false;
        VoucherDemoActive = false;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorRights.clear();
        LeaveTestFolder();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }

    struct Set {
        std::string mc;
        int beginYear = 2023, beginMonth = 1, jzYear = 2024, jzMonth = 5;
        std::string fax{};
        int zdLX = 0;
    };
    // Adds a set as the creation leaves it; returns its database.
    db::Database addSet(const Set& s) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "dwzg, dwjz, dwsh, pause, IsSelect, fax, zdLX, bbMode) values (?, 'tmp.mdb', '4222', "
            "?, "
            "?, ?, ?, '某某有限公司', '主管甲', '记账乙', '审核丙', 0, 0, ?, ?, 82)",
            {s.mc, s.beginYear, s.beginMonth, s.jzYear, s.jzMonth,
             s.fax.empty() ? db::Value() : db::Value(s.fax), s.zdLX});
        const int64_t id = sys().lastInsertId();
        const std::string name = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {name, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + name);
        db::Database d(SysDataDir + name);
        struct Acc {
            const char* dm;
            const char* mc;
            int lb, fx, sx;
            bool hb;
        };
        for (const Acc& a :
             {Acc{"1001", "库存现金", 0, 0, 0, true}, Acc{"1002", "银行存款", 0, 0, 0, true},
              Acc{"1122", "应收账款", 0, 0, 1, false}, Acc{"2202", "应付账款", 1, 1, 0, false},
              Acc{"6001", "主营业务收入", 3, 1, 0, false}, Acc{"6602", "管理费用", 5, 0, 0, false}})
            d.exec(
                "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?, ?, 1, 1, ?, ?, ?, "
                "?)",
                {a.dm, a.mc, a.lb, a.fx, a.sx, a.hb ? 1 : 0});
        d.exec("insert into fzkmGL (bh, mc, sx) values (1, '甲公司', 0)");
        return d;
    }
    // A voucher of (year, month) with lines (code, debit, credit).
    struct Posting {
        std::string kjdm;
        double jf = 0, df = 0;
    };
    void voucher(const db::Database& d, int pzh, const std::vector<Posting>& lines, int month = 5,
                 bool isAuto = false, const std::string& maker = "张三") {
        int xh = 0;
        for (const Posting& p : lines)
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, "
                "zdRen, IsAuto) values (2024, ?, 8, ?, ?, 1, '摘要', ?, ?, ?, ?, ?)",
                {month, pzh, ++xh, p.kjdm, p.jf, p.df, maker, isAuto ? 1 : 0});
    }
    std::vector<std::string> stored(const db::Database& d, int pzh, int month = 5) {
        auto rs = d.query(
            "select kjdm, jfJE, dfJE from pzGL where year = 2024 and month = ? and pzh = ? "
            "order by XhinPzh, id",
            {month, pzh});
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("kjdm") + "|" + rs->AsString("jfJE") + "|" +
                          rs->AsString("dfJE"));
        return out;
    }
    void writeSetting(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(IniWriteString(root + "cw.ini", section, key, value));
    }
    // Every one-time hint of the voucher window and its pickers counts as shown.
    void allHintsShown() {
        writeSetting(ini::runparams::Section, ini::runparams::ImeChn, "0");
        for (const char* key :
             {ini::first::PzUseCalc, ini::first::PzAddKj, ini::first::PzAddFz, ini::first::PzAddJe,
              ini::first::PzModiZy, ini::first::PzModiKj, ini::first::PzModiFz,
              ini::first::PzModiJe, ini::first::SelectKj, ini::first::SelectFz})
            writeSetting(ini::first::Section, key, "1");
    }
};

// Types Number into the window's number field as the operator does: a click into it, the
// old text selected, the digits typed.
inline void typeNumber(TfrmPzSr& w, const QString& number) {
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.edtPzh, Qt::LeftButton);
    ASSERT_TRUE(w.edtPzh->hasFocus());
    w.edtPzh->selectAll();
    QTest::keyClicks(w.edtPzh, number);
    ASSERT_EQ(w.edtPzh->text(), number);
}

// Fills a grid line as a line producer does: the account from the window's list, the
// amount on one side, "*" for a changed line.
inline void fillLine(TfrmPzSr& w, int row, const std::string& code, const std::string& debit,
                     const std::string& credit) {
    vcl::TStringGrid* g = w.StringGrid1;
    if (row > g->rowCount() - 1) g->setRowCount(row + 1);
    const AccountEntry* a = w.Entry.lists.Account(code);
    ASSERT_NE(a, nullptr) << code;
    std::vector<std::string> c(kVoucherGridCols);
    c[vcol::LineNo] = std::to_string(row);
    c[vcol::Summary] = "摘要";
    c[vcol::AccountName] = a->mc;
    c[vcol::AccountCode] = a->dm;
    c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
    c[vcol::Category] = std::to_string(a->lb);
    c[vcol::Side] = std::to_string(a->fx);
    c[vcol::AuxId] = c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = c[vcol::CounterId] = "0";
    c[vcol::Debit] = debit;
    c[vcol::Credit] = credit;
    for (int k : {vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice}) c[k] = "0";
    c[vcol::Changed] = "*";
    g->setRowCells(row, c);
    w.EntryModified = true;
}
