// The list picker for auxiliary subjects and summaries, driven by its component names.
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "ShellWindowFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/MyPzSr_addFzkm.h"
#include "shell/ui/MySelect2.h"
#include "testsupport/ui/UserInput.h"

namespace {

// The Select2 globals are the picker's parameters and its result: a test fills them through
// openForLine or openSummaries, drives the window, then reads Select2OK and Select2Query. The
// window is kept in frmSelect2 between openings, which is what lets a test check what the picker
// remembers.
class ListPicker : public ShellWindows {
protected:
    void SetUp() override {
        ShellWindows::SetUp();
        Select2DemoMode = true;
        Select2AuxChanged = false;
        // The ids are kept in this order, so units[0] is 甲公司. The pinyin codes decide the listing
        // order: bsd, dgs, jc, jgs, ygs.
        units = {subject(7, "甲公司", "jgs"), subject(7, "甲厂", "jc"), subject(7, "乙公司", "ygs"),
                 subject(7, "丙商店", "bsd"), subject(7, "丁公司", "dgs")};
        project = subject(5, "甲工程", "jgc");
    }
    void TearDown() override {
        // The window goes before the query whose rows it shows. show() decides by this pointer
        // whether to build a window, so the next test relies on it being null after the delete.
        delete frmSelect2;
        CloseDbQuery(Select2Query, true);
        Select2DemoMode = false;
        ShellWindows::TearDown();
    }
    // F5 on the auxiliary column of a voucher line whose account needs kind Kind.
    TfrmSelect2* openForLine(const std::string& kind) {
        Select2Caller = "pzsr_fz";
        Select2DbName = "cw001.mdb";
        Select2Sql = "SELECT * FROM fzkmGL_sx_1bh1kj";
        Select2Param1 = kind;
        Select2Param2 = "1122";
        // The empty code and attribute fields are what hide grid columns 1 and 5, whose widths the
        // first test expects to be -1.
        Select2CodeField.clear();
        Select2PyField = "py";
        Select2WbField = "wb";
        Select2NameField = "mc";
        Select2AttrField.clear();
        Select2KindField = "bh1";
        return show();
    }
    TfrmSelect2* openSummaries() {
        Select2Caller = "pzsr_zy";
        Select2DbName = "cwSys.mdb";
        Select2Sql = "select py,wb,mc from zyGL order by py";
        Select2Param1.clear();
        Select2Param2.clear();
        Select2CodeField.clear();
        Select2AttrField.clear();
        Select2KindField.clear();
        return show();
    }
    TfrmSelect2* show() {
        // Reset before each opening, so a 1 read later can only come from a confirmation in this
        // showing.
        Select2OK = 0;
        if (frmSelect2) {
            // An existing window is left through its own cancel handler and shown again, so its
            // text and row can carry over; otherwise the constructor of a new one puts it in
            // frmSelect2.
            frmSelect2->btnCancelClick();
        } else {
            new TfrmSelect2(nullptr);
        }
        EXPECT_TRUE(showActive(*frmSelect2));
        return frmSelect2;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        const vcl::TStringGrid* g = frmSelect2->StringGrid1;
        // Row 0 holds the headings and column 4 the names. Rows without a name are passed over, so
        // an empty list gives an empty vector even where the grid keeps a blank row.
        for (int r = 1; r < g->rowCount(); ++r)
            if (!g->cell(4, r).empty()) out.push_back(g->cell(4, r));
        return out;
    }
    std::vector<int64_t> units;
    int64_t project = 0;
};

TEST_F(ListPicker, ALineOfTheSameKindReopensWithTheSameTextAndRowAnotherKindStartsAfresh) {
    TfrmSelect2* w = openForLine("7");
    const vcl::TStringGrid* g = w->StringGrid1;
    EXPECT_EQ(g->colWidth(1), -1);  // no code column
    EXPECT_EQ(g->colWidth(5), -1);  // no attribute column
    EXPECT_GT(g->colWidth(6), 0);
    EXPECT_EQ(g->cell(6, 1), "单位");
    EXPECT_EQ(names().size(), 5u);
    EXPECT_FALSE(w->lblCtrlDel->isVisible());
    EXPECT_TRUE(w->btnSet->isVisible());
    vcl::typeText(w->txtInput, QStringLiteral("gs"));
    // The text matches inside the pinyin code: dgs, jgs and ygs contain gs, jc and bsd do not.
    // Sorted by that code, 甲公司 stands in row 2, the row made current next.
    EXPECT_EQ(names(), (std::vector<std::string>{"丁公司", "甲公司", "乙公司"}));
    w->StringGrid1->setCurrent(2, 2);
    w->btnConfirmClick();
    EXPECT_EQ(Select2OK, 1);
    EXPECT_EQ(Select2Query->AsString("mc"), "甲公司");
    // The id tells that the query stands on the chosen record itself and not merely on one with
    // the same name.
    EXPECT_EQ(Select2Query->FieldByName("id").AsInteger(), units[0]);
    EXPECT_EQ(w->ChosenNames(), std::vector<std::string>{"甲公司"});

    openForLine("7");
    // Kind 7 again, so the typed text, its three matches and row 2 are all back.
    EXPECT_EQ(w->txtInput->text(), QStringLiteral("gs"));
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(w->StringGrid1->row(), 2);
    // Deleting the text lists every row again.
    w->txtInput->clear();
    EXPECT_EQ(names().size(), 5u);
    w->btnCancelClick();
    EXPECT_EQ(Select2OK, 0);

    openForLine("5");
    EXPECT_EQ(w->txtInput->text(), QString());
    EXPECT_EQ(names(), std::vector<std::string>{"甲工程"});
    EXPECT_EQ(w->StringGrid1->row(), 1);
    w->btnConfirmClick();
    // Back to a unit line: the remembered kind is now 项目, so the units start afresh.
    openForLine("7");
    EXPECT_EQ(w->txtInput->text(), QString());
    EXPECT_EQ(w->StringGrid1->row(), 1);
}

TEST_F(ListPicker, SeveralRowsChosenWithShiftStayReadable) {
    TfrmSelect2* w = openForLine("7");
    // Down in the input box moves the keyboard into the grid, at row 1 of the pinyin column.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_DOWN);
    ASSERT_TRUE(w->StringGrid1->hasFocus());
    EXPECT_EQ(w->StringGrid1->col(), 2);
    // A plain Down makes row 2 the anchor; the two with Shift then stretch the selection to row 4.
    // In pinyin order rows 2 to 4 are dgs, jc and jgs, the three names expected below.
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DOWN);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DOWN, vcl::ssShift);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DOWN, vcl::ssShift);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_RETURN);
    EXPECT_EQ(Select2OK, 1);
    const vcl::GridRect sel = w->StringGrid1->selection();
    EXPECT_EQ(sel.top, 2);
    EXPECT_EQ(sel.bottom, 4);
    std::vector<std::string> chosen;
    for (int r = sel.top; r <= sel.bottom; ++r) chosen.push_back(w->StringGrid1->cell(4, r));
    EXPECT_EQ(chosen, (std::vector<std::string>{"丁公司", "甲厂", "甲公司"}));
    EXPECT_EQ(w->ChosenNames(), chosen);
    // The query follows row 4, the end of the selection that moved, and not the anchor.
    EXPECT_EQ(Select2Query->AsString("mc"), "甲公司");  // the current row
}

TEST_F(ListPicker, CtrlDeleteRemovesOneOfTwoEqualSummariesWithoutAsking) {
    // A second 提取现金 with the same codes brings the list to 25 rows, so a delete that went by the
    // text would take both.
    sys().exec("insert into zyGL (mc, py, wb) values ('提取现金', 'tqxj', 'rbgq')");
    TfrmSelect2* w = openSummaries();
    EXPECT_TRUE(w->lblCtrlDel->isVisible());
    EXPECT_FALSE(w->btnSet->isVisible());
    EXPECT_EQ(names().size(), 25u);
    vcl::typeText(w->txtInput, QStringLiteral("tqxj"));
    ASSERT_EQ(names(), (std::vector<std::string>{"提取现金", "提取现金"}));
    vcl::sendVirtualKey(w->txtInput, vcl::VK_DOWN);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DELETE, vcl::ssCtrl);
    EXPECT_TRUE(rec.shown.empty());
    // One left of two: the delete hit a single record, and no message was shown for it.
    EXPECT_EQ(sys().scalar("select count(*) from zyGL where mc = '提取现金'").asInteger(), 1);
    // The list is shown whole again, on the same row number.
    EXPECT_EQ(w->txtInput->text(), QString());
    EXPECT_EQ(names().size(), 24u);
    // Row 1 of the filtered list becomes row 1 of the whole list; the number is kept, not the
    // neighbourhood of the deleted summary.
    EXPECT_EQ(w->StringGrid1->row(), 1);
    EXPECT_TRUE(w->StringGrid1->hasFocus());
    // Without a code column, ← on the pinyin column returns to the input box.
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_LEFT);
    EXPECT_TRUE(w->txtInput->hasFocus());
    // In another picker Ctrl+Delete does nothing.
    openForLine("7");
    // The keyboard is taken into the grid first, so Ctrl+Delete arrives where it removed a summary
    // before; both the list and the table must still hold five units.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_DOWN);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DELETE, vcl::ssCtrl);
    EXPECT_EQ(names().size(), 5u);
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where bh = 7").asInteger(), 5);
}

TEST_F(ListPicker, NothingListedNothingConfirmedAndAddingWhereItIsNotAllowed) {
    TfrmSelect2* w = openForLine("7");
    vcl::typeText(w->txtInput, QStringLiteral("无此单位"));
    EXPECT_TRUE(names().empty());
    // With no row to choose, Enter neither confirms nor closes the picker.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_RETURN);
    EXPECT_EQ(Select2OK, 0);
    EXPECT_TRUE(w->isVisible());
    // The voucher list's all-categories list: 增加 shown, but refused.
    Select2Sql = "select * from fzkmGL order by mc";
    // The caller and the database stay as openForLine set them; only the query and the kind
    // change. With no kind given, the refusal comes when the button is pressed, not by hiding it.
    Select2Param1.clear();
    show();
    EXPECT_TRUE(w->btnSet->isVisible());
    w->btnSetClick();
    EXPECT_EQ(rec.lastText(), "本处不允许增加辅助科目！");
}

TEST_F(ListPicker, AddOpensTheUpkeepForTheLinesKindAndTheListIsReadAgain) {
    TfrmSelect2* w = openForLine("2");
    QString title;
    bool pickerHidden = false;
    // The callback runs while btnSetClick is still waiting for the upkeep window, so it stores
    // what it sees and the test compares after the call has returned.
    onModal([&](QWidget* modal) {
        pickerHidden = !w->isVisible();
        auto* upkeep = qobject_cast<TfrmPzSr_addFzkm*>(modal);
        ASSERT_NE(upkeep, nullptr);
        title = upkeep->lblTitle->text();
        upkeep->edtMC->setText(QStringLiteral("新户头"));
        upkeep->btnYESClick();
        // Saving leaves the upkeep open, so it has to be left as well before btnSetClick can
        // return and the picker show again.
        upkeep->btnExitClick();
    });
    w->btnSetClick();
    EXPECT_TRUE(pickerHidden);
    EXPECT_EQ(title, QStringLiteral("请输入要 增加 的 [户头] 信息："));
    EXPECT_EQ(AddFzkmKind, "2");
    EXPECT_TRUE(Select2AuxChanged);
    EXPECT_TRUE(w->isVisible());
    // The line's kind is 2, yet the new subject is stored with bh 1.
    EXPECT_EQ(set.scalar("select bh from fzkmGL where mc = '新户头'").asInteger(), 1);
}

}  // namespace
