// The ledgers' lists walked with the keys, as a user who clicked one entry moves on with the
// arrow keys: every move shows the entry's ledger, and the export is named after the entry
// shown and holds its ledger, read back cell by cell. The figures are worked by hand.
#include <filesystem>
#include <functional>
#include <memory>

#include "LedgerListsFixture.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "books/ui/MyScJd2.h"
#include "books/ui/MyScJdy2.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScPz4.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Controls.h"
#include "testsupport/ui/UserInput.h"

namespace {

class ListKeys : public LedgerListsTest {};

TEST_F(ListKeys, GeneralLedgerWalkedWithTheArrowKeysShowsAndExportsEachAccount) {
    TfrmScZz2 w;
    ASSERT_TRUE(showActive(w));
    struct Step {
        Qt::Key key;  // Qt::Key_unknown: the first entry clicked
        const char* account;
        const char* file;
        std::vector<std::string> rows;  // 年|月|日|凭证号|附件数|摘要|借方|贷方|余额
    } steps[] = {
        {Qt::Key_unknown,
         "1001      库存现金",
         "甲账套_总分类账_1001库存现金.xlsx",
         {"2024|3|2|1|1|收款|500||500", "2024|3||||月    计|500||", "2024|3||||累    计|500||"}},
        {Qt::Key_Down,
         "1002      银行存款",
         "甲账套_总分类账_1002银行存款.xlsx",
         {"2024|3|5|2|1|存现|300||300", "2024|3||||月    计|300||", "2024|3||||累    计|300||",
          "2024|4|1|3|1|转账||100|200", "2024|4||||月    计||100|", "2024|4||||累    计|300|100|"}},
        {Qt::Key_Down,
         "1122      应收账款",
         "甲账套_总分类账_1122应收账款.xlsx",
         {"2024|4|8|4|1|赊销|200||200", "2024|4|9|5|1|赊销|70||270", "2024|4||||月    计|270||",
          "2024|4||||累    计|270||"}},
        {Qt::Key_Down,
         "2202      应付账款",
         "甲账套_总分类账_2202应付账款.xlsx",
         {"2024|5|1|6|1|进货||90|90", "2024|5||||月    计||90|", "2024|5||||累    计||90|"}},
        {Qt::Key_Up,
         "1122      应收账款",
         "甲账套_总分类账_1122应收账款.xlsx",
         {"2024|4|8|4|1|赊销|200||200", "2024|4|9|5|1|赊销|70||270", "2024|4||||月    计|270||",
          "2024|4||||累    计|270||"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.account);
        if (step.key == Qt::Key_unknown)
            ClickListItem(w.chkLstKjdm, itemOf(w.chkLstKjdm, "1001"));
        else
            PressKey(w.chkLstKjdm, step.key);
        EXPECT_EQ(w.Panel3->text(), QString::fromUtf8(step.account));
        EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9), step.rows);
        EXPECT_EQ(exported(w, step.file, kSheetYear, kSheetBalance), step.rows);
    }
}

TEST_F(ListKeys, DetailLedgerWalkedWithTheArrowKeysShowsAndExportsEachAccountAndSubject) {
    TfrmScMxAndFz w;
    ASSERT_TRUE(showActive(w));
    struct Step {
        QListWidget* list;
        Qt::Key key;  // Qt::Key_unknown: the entry clicked
        const char* shown;
        const char* file;
        std::vector<std::string> rows;
    } steps[] = {
        {w.chkLstKjdm,
         Qt::Key_unknown,
         "1001  库存现金",
         "甲账套_明细分类账_1001库存现金.xlsx",
         {"2024|3|2|1|1|收款|500||500", "2024|3||||月    计|500||", "2024|3||||累    计|500||"}},
        {w.chkLstKjdm,
         Qt::Key_Down,
         "100201银行存款  工行",
         "甲账套_明细分类账_100201银行存款工行.xlsx",
         {"2024|3|5|2|1|存现|300||300", "2024|3||||月    计|300||", "2024|3||||累    计|300||"}},
        {w.chkLstKjdm,
         Qt::Key_Down,
         "100202银行存款  建行",
         "甲账套_明细分类账_100202银行存款建行.xlsx",
         {"2024|4|1|3|1|转账||100|-100", "2024|4||||月    计||100|", "2024|4||||累    计||100|"}},
        {w.chkLstKjdm,
         Qt::Key_Down,
         "1122  应收账款",
         "甲账套_明细分类账_1122应收账款.xlsx",
         {"2024|4|8|4|1|赊销|200||200", "2024|4|9|5|1|赊销|70||270", "2024|4||||月    计|270||",
          "2024|4||||累    计|270||"}},
        // The receivable's ledger per customer: 甲公司 clicked, then 乙公司 by the key.
        {w.chkLstFzdm,
         Qt::Key_unknown,
         "1122  应收账款--甲公司",
         nullptr,
         {"2024|4|8|4|1|赊销|200||200", "2024|4||||月    计|200||", "2024|4||||累    计|200||"}},
        {w.chkLstFzdm,
         Qt::Key_Down,
         "1122  应收账款--乙公司",
         nullptr,
         {"2024|4|9|5|1|赊销|70||70", "2024|4||||月    计|70||", "2024|4||||累    计|70||"}},
        {w.chkLstFzdm,
         Qt::Key_Up,
         "1122  应收账款--甲公司",
         nullptr,
         {"2024|4|8|4|1|赊销|200||200", "2024|4||||月    计|200||", "2024|4||||累    计|200||"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        if (step.key == Qt::Key_unknown)
            ClickListItem(step.list, step.list == w.chkLstKjdm ? itemOf(w.chkLstKjdm, "1001") : 0);
        else
            PressKey(step.list, step.key);
        EXPECT_EQ(w.Panel3->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9), step.rows);
        // A subject's ledger is named after the account and the subject (its id follows its
        // name).
        const std::string subject = step.list == w.chkLstFzdm
                                        ? "_" + w.chkLstFzdm->currentItem()->text().toStdString()
                                        : "";
        const std::string file = step.file ? step.file
                                           : "甲账套_明细分类账_1122应收账款" +
                                                 std::string(subject.find("甲") != std::string::npos
                                                                 ? "_甲公司" + std::to_string(jia)
                                                                 : "_乙公司" + std::to_string(yi)) +
                                                 ".xlsx";
        EXPECT_EQ(exported(w, file, kSheetYear, kSheetBalance), step.rows);
    }
}

// The journal's columns 摘要, 借方, 贷方, 余额 go to the sheet's H, I, J and K: a holder of a
// cash or receivable account shows no counterparty or bill columns.
TEST_F(ListKeys, JournalWalkedWithTheArrowKeysShowsAndExportsEachHolder) {
    TfrmScRjz2 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.lstKjdm->count(), 3);  // 1001, 100201, 1122
    auto holderRow = [&w](int64_t id) { return itemOf(w.chkLstFzdm, std::to_string(id)); };
    auto holderFile = [](const char* subject, const char* holder, int64_t id) {
        return std::string("甲账套_日记账_") + subject + "_" + holder + std::to_string(id) +
               ".xlsx";
    };
    // The subjects walked with the keys; for each, its holder clicked and exported.
    ClickListItem(w.lstKjdm, 0);
    struct Subject {
        Qt::Key key;
        const char* shown;
        const char* inFile;
        int64_t holder;
        const char* holderName;
        std::vector<std::string> rows;  // 摘要|借方|贷方|余额
    } subjects[] = {
        {Qt::Key_unknown,
         "1001    库存现金",
         "1001库存现金",
         cashbox,
         "总部钱箱",
         {"收款|500||500", "月    计|500||", "累    计|500||"}},
        {Qt::Key_Down,
         "100201  银行存款  工行",
         "100201银行存款工行",
         basic,
         "基本户",
         {"存现|300||300", "月    计|300||", "累    计|300||"}},
        {Qt::Key_Down,
         "1122    应收账款",
         "1122应收账款",
         jia,
         "甲公司",
         {"赊销|200||200", "月    计|200||", "累    计|200||"}},
    };
    for (const Subject& s : subjects) {
        SCOPED_TRACE(s.shown);
        if (s.key != Qt::Key_unknown) {
            // Back to the subjects: the one shown clicked again, then the key.
            ClickListItem(w.lstKjdm, w.lstKjdm->currentRow());
            PressKey(w.lstKjdm, s.key);
        }
        EXPECT_EQ(w.Panel3->text(), QString::fromUtf8(s.shown));
        ASSERT_EQ(w.chkLstFzdm->count(), 4) << "every holder, whatever the subject";
        ClickListItem(w.chkLstFzdm, holderRow(s.holder));
        const QString holderItem = w.chkLstFzdm->currentItem()->text();
        EXPECT_TRUE(holderItem.startsWith(QString::fromUtf8(s.holderName)));
        std::vector<std::string> shown;
        for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
            shown.push_back(w.StringGrid1->cell(6, r) + "|" + w.StringGrid1->cell(10, r) + "|" +
                            w.StringGrid1->cell(11, r) + "|" + w.StringGrid1->cell(12, r));
        EXPECT_EQ(shown, s.rows);
        if (s.key == Qt::Key_Down && std::string(s.inFile) == "100201银行存款工行") {
            // A 日记账 subject writes its counterparty and bill columns too (empty here):
            // 摘要 to 余额 are the sheet's H to N.
            // The total rows' bill type and number are a blank each.
            EXPECT_EQ(exported(w, holderFile(s.inFile, s.holderName, s.holder), 8, 14),
                      (std::vector<std::string>{"存现||||300||300", "月    计|| | |300||",
                                                "累    计|| | |300||"}));
        } else {
            EXPECT_EQ(exported(w, holderFile(s.inFile, s.holderName, s.holder), 8, 11), s.rows);
        }
    }
    // In the receivable's holders (in pinyin order 基本户, 甲公司, 乙公司, 总部钱箱): 甲公司
    // clicked, then the next holder by the key, 乙公司, whose journal the export holds.
    ASSERT_EQ(holderRow(yi), holderRow(jia) + 1);
    PressKey(w.chkLstFzdm, Qt::Key_Down);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("1122    应收账款--乙公司"));
    EXPECT_EQ(exported(w, holderFile("1122应收账款", "乙公司", yi), 8, 11),
              (std::vector<std::string>{"赊销|70||70", "月    计|70||", "累    计|70||"}));
}

// The windows that list the sets themselves (the subject summary, the balance table, the
// voucher statistics, the asset inventory): the set the operator moves to, with the keys or
// with a press slid from one set to another, is the one shown.
TEST_F(BooksWindowTest, TheListedSetTheOperatorMovesToIsShown) {
    addSet({.mc = "甲账套", .fax = "default"});
    addSet({.mc = "乙账套"});
    addSet({.mc = "丙账套"});
    struct Window {
        const char* name;
        std::function<std::unique_ptr<TOutputWindow>()> make;
        const char* caption;  // the label naming the set shown
    } windows[] = {
        {"科目汇总表", [] { return std::make_unique<TfrmScJd2>(); }, "Panel3"},
        {"科目借贷余一览表", [] { return std::make_unique<TfrmScJdy2>(); }, "Panel3"},
        {"凭证相关信息", [] { return std::make_unique<TfrmScPz4>(); }, "Panel3"},
        {"固定资产盘存表", [] { return std::make_unique<TfrmScGdzc_pcb>(); }, "pnl_ztInfo"},
    };
    struct Gesture {
        const char* what;
        std::function<void(QListWidget*)> act;
        const char* set;
    } gestures[] = {
        {"Down", [](QListWidget* l) { PressKey(l, Qt::Key_Down); }, "乙账套"},
        {"pressed on 乙账套, let go on 丙账套", [](QListWidget* l) { SlipListClick(l, 1, 2); },
         "丙账套"},
    };
    for (const Window& window : windows)
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(window.name) + ": " + gesture.what);
            std::unique_ptr<TOutputWindow> w = window.make();
            ASSERT_TRUE(showActive(*w));
            auto shown = [&] {
                return vcl::control<QLabel>(w.get(), QString::fromLatin1(window.caption))->text();
            };
            ASSERT_EQ(w->lstZT->count(), 3);
            ClickListItem(w->lstZT, 0);
            EXPECT_TRUE(shown().contains(QStringLiteral("甲账套"))) << shown().toStdString();
            gesture.act(w->lstZT);
            EXPECT_TRUE(shown().contains(QString::fromUtf8(gesture.set))) << shown().toStdString();
            EXPECT_EQ(w->Set.name, gesture.set);
            w->close();
        }
}

}  // namespace
