// A paste into a grid cell is held to the rules of typing in every window: one table over
// the voucher grid (its amount and account cells), the opening balances, the asset cards
// and a custom rule's lines, each pasted by the operator's menu, Shift+Insert and a drop.
// (Ctrl+V is a key first, whose character the key filters see: the grid's own tests.)
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <memory>

#include "RuleWindowFixture.h"
#include "accountsets/AssetCards.h"
#include "accountsets/CardGrids.h"
#include "accountsets/ui/MyJcFz2S_set_gdzc.h"
#include "core/IniKeys.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

enum class Grid { Voucher, Opening, Cards, Rule };

// A window open on the set with its grid, and where the table's cells are in it.
struct OpenGrid {
    vcl::TStringGrid* grid = nullptr;
    std::function<QPoint(const std::string& cell)> cellOf;  // column, row
    int markCol = -1;                                       // -1: the grid marks no row
};

class GridPaste : public RuleWindows {
protected:
    db::Database set;

    void SetUp() override {
        RuleWindows::SetUp();
        set = createSet("测试账套");  // 小企业会计准则, from March 2024
        // 1122 应收账款 keeps its customers: its opening balance is entered through F5.
        set.exec("update kjkmGL set sx = 1 where dm = '1122'");
        set.exec("insert into fzkmGL (bh, mc, sx) values (1, '甲公司', 0)");
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
            "(2024, 3, '1122', ?, 1, 50, 50)",
            {set.lastInsertId()});
        set.exec("insert into fzkmGL (bh, mc, sx) values (13, '1号机床', 0)");
        // Every one-time hint of the voucher window counts as shown.
        for (const char* key : {ini::first::PzAddKj, ini::first::PzAddFz, ini::first::PzAddJe,
                                ini::first::PzAddZy, ini::first::PzUseCalc})
            ASSERT_TRUE(IniWriteString(root + "cw.ini", ini::first::Section, key, "1"));
        VoucherDemoActive = false;
    }
    void TearDown() override {
        AssetCardsSetName.clear();
        RuleWindows::TearDown();
    }

    // Opens the window of a grid on the set and runs Act on it; closes it afterwards.
    void withGrid(Grid which, const std::function<void(const OpenGrid&)>& act) {
        switch (which) {
            case Grid::Voucher: {
                TfrmPzSr w;
                ASSERT_TRUE(showActive(w));
                ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnAdd1Click")));
                act({w.StringGrid1,
                     [](const std::string& cell) {
                         return QPoint(cell == "借方金额"   ? vcol::Debit
                                       : cell == "会计科目" ? vcol::AccountName
                                                            : vcol::AuxName,
                                       1);
                     },
                     vcol::Changed});
                w.EntryModified = false;
                return;
            }
            case Grid::Opening: {
                TfrmJcYe3 w;
                ASSERT_TRUE(showActive(w));
                act({w.StringGrid1,
                     [&w](const std::string& code) {
                         return QPoint(ocol::YearStart, OpeningRowOfCode(*w.StringGrid1, code));
                     },
                     ocol::Mark});
                // Nothing left to ask about on closing.
                for (int r = kFirstAccountRow; r < w.StringGrid1->rowCount(); ++r)
                    w.StringGrid1->setCell(ocol::Mark, r, "");
                return;
            }
            case Grid::Cards: {
                std::unique_ptr<TfrmJcFz2S_set_gdzc> w(new TfrmJcFz2S_set_gdzc);
                w->setPinnedAccountSet(QStringLiteral("测试账套"));
                ASSERT_TRUE(showActive(*w));
                vcl::TStringGrid* g = w->StringGrid1;
                int machine = -1;
                for (int r = kCardFirstRow; r < g->rowCount(); ++r)
                    if (g->cell(AssetName, r) == "1号机床") machine = r;
                ASSERT_GT(machine, 0);
                act({g,
                     [machine](const std::string& cell) {
                         return QPoint(cell == "月折旧额" ? AssetMonthly : AssetAccount, machine);
                     },
                     AssetMark});
                ClearCardMarks(*g, AssetMark);
                return;
            }
            case Grid::Rule: {
                TfrmJcAutoPz list;
                list.show();
                bool opened = false;
                onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
                    opened = true;
                    auto& editor = *static_cast<TfrmJcAutoPz_set*>(w);
                    editor.rdoGrpLB->button(0)->click();  // 自定义类
                    act({editor.StrGrd_0_dy,
                         [](const std::string&) { return QPoint(4, 1); },  // 借方公式
                         -1});
                });
                list.btnAdd->click();
                ASSERT_TRUE(opened);
                return;
            }
        }
    }
};

}  // namespace

TEST_F(GridPaste, EveryGridTypesAPasteThroughItsKeyFilter) {
    const std::string notLeaf =
        "本行科目：2211 应付职工薪酬\r\r不是末级科目，不能录入，系统将自动汇总（但不会显示）！"
        "\r\r只能录入到最后一级科目去！";
    const std::string withAttribute =
        "本行科目：1122 应收账款\r\r有属性，不能直接录入，请按 F5 或 "
        "双击，然后在弹出的窗口里录入！";
    struct Case {
        Grid grid;
        const char* cell;
        const char* was;     // the cell before the paste
        const char* pasted;  // a drop puts it after the cell's text, the others over it
        std::string said;    // what typing it says on the way: empty for nothing
        const char* now;     // the cell afterwards: as typed, or as it was when refused
        const char* mark;    // the row's change mark afterwards
    } cases[] = {
        // Typed into an amount: the separator and the third decimal left out, the line marked.
        {Grid::Voucher, "借方金额", "", "1,234.567", "", "1234.56", "*"},
        // Letters are nothing to an amount, and typing them says nothing (but marks the line).
        {Grid::Voucher, "借方金额", "7", "abc", "", "7", "*"},
        {Grid::Voucher, "会计科目", "", "1001", "", "1001", "*"},
        // The subject's name comes from its picker only.
        {Grid::Voucher, "辅助科目", "", "甲公司", "", "", "*"},
        // One line of a copied cell, as typing it would leave it.
        {Grid::Opening, "1001", "", "1,234.56\r\n", "", "1234.56", "*"},
        // Refused whole, with typing's message, where typing is refused.
        {Grid::Opening, "2211", "", "1,000", notLeaf, "", ""},
        {Grid::Opening, "1122", "50", "1,000", withAttribute, "50", ""},
        {Grid::Cards, "月折旧额", "", "1,234.567", "", "1234.56", "*"},
        {Grid::Cards, "会计科目", "", "6602", CardPickerKeyHint, "", ""},
        // A grid without a key filter takes the line whole.
        {Grid::Rule, "借方公式", "", "?cw(5602001,2)*0.02\n第二行", "", "?cw(5602001,2)*0.02",
         nullptr},
    };
    for (Grid which : {Grid::Voucher, Grid::Opening, Grid::Cards, Grid::Rule}) {
        withGrid(which, [&](const OpenGrid& open) {
            vcl::TStringGrid* g = open.grid;
            for (const Case& c : cases) {
                if (c.grid != which) continue;
                for (vcl::PasteRoute route :
                     {vcl::PasteRoute::Menu, vcl::PasteRoute::ShiftInsert, vcl::PasteRoute::Drop}) {
                    SCOPED_TRACE(std::string(c.cell) + " " + c.pasted + " by route " +
                                 std::to_string(int(route)));
                    const QPoint at = open.cellOf(c.cell);
                    ASSERT_GT(at.y(), 0);
                    QApplication::setActiveWindow(g->window());
                    g->setFocus();
                    ASSERT_TRUE(g->setCurrent(at.x(), at.y()));
                    g->setCell(at.x(), at.y(), c.was);
                    if (open.markCol >= 0) g->setCell(open.markCol, at.y(), "");
                    if (!g->editorMode()) g->setEditorMode(true);
                    ASSERT_TRUE(g->editorMode());
                    g->editor()->selectAll();
                    rec.shown.clear();
                    vcl::pasteText(g->editor(), QString::fromUtf8(c.pasted), route);
                    EXPECT_EQ(g->cell(at.x(), at.y()), c.now);
                    EXPECT_EQ(g->editor()->text().toStdString(), c.now);
                    std::vector<std::string> said;
                    for (const auto& s : rec.shown) said.push_back(s.text);
                    EXPECT_EQ(said, c.said.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.said});
                    if (c.mark) {
                        EXPECT_EQ(g->cell(open.markCol, at.y()), c.mark);
                    }
                }
            }
        });
        ASSERT_FALSE(HasFatalFailure()) << "grid " << int(which);
    }
}

TEST_F(GridPaste, APastedOpeningBalanceIsTotalledAndSavedAsATypedOne) {
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    const int cash = OpeningRowOfCode(*g, "1001");
    for (int col : {ocol::YearStart, ocol::MonthStart}) {
        g->setFocus();
        ASSERT_TRUE(g->setCurrent(col, cash));
        ASSERT_TRUE(g->editorMode());
        g->editor()->selectAll();
        vcl::pasteText(g->editor(), QStringLiteral("1,234.56"), vcl::PasteRoute::Menu);
    }
    EXPECT_EQ(g->cell(ocol::YearStart, kDebitTotalRow), "1284.56") << "with 1122's 50";
    w.btnSave->click();
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(set.scalar("select JE from yeGL where year = 2024 and month = 3 and kjdm = '1001'")
                  .asString(),
              "1234.56");
}
