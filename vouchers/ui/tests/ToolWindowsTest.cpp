// The voucher window's tool windows driven through their component names: created by
// class name as the shortcut menu creates them, working on the open voucher window.
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "VoucherWindowFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/TypedFigures.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/ExchangeRates.h"
#include "vouchers/SheetAreaLines.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/VoucherShortcuts.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr_FetchData.h"
#include "vouchers/ui/MyPzSr_dtyt.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/MyXlsToGrd2PZ.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

// Runs a handler directly by its component-style name. No mouse or focus event goes with it, so
// tests about where the keyboard ends up click through QTest instead. The tests here drop the
// returned bool, so what the handler should have done must be checked by the expectations after
// the call.
bool call(QWidget* w, const char* handler) {
    return vcl::callHandler(w, QString::fromLatin1(handler));
}
template <typename T>
T* ctl(QWidget* w, const char* name) {
    T* c = vcl::control<T>(w, QString::fromLatin1(name));
    // EXPECT is used because ASSERT returns from a void function and this one returns a pointer. A
    // missing control is therefore reported by name here before the caller goes on with a null
    // pointer.
    EXPECT_NE(c, nullptr) << name;
    return c;
}
Texts column(vcl::TStringGrid* g, int col) {
    // Row 0 is the heading and is skipped. Empty cells are kept, so comparing with a list also
    // fixes the number of lines: {"400", "600", ""} means exactly three lines, the last without a
    // figure.
    Texts out;
    for (int r = 1; r < g->rowCount(); ++r) out.push_back(g->cell(col, r));
    return out;
}
// The row of a grid whose column Col holds Text; 0 when none.
int rowOf(vcl::TStringGrid* g, int col, const std::string& text) {
    // The search starts below the heading, which leaves 0 free to mean "not found". With
    // duplicates the topmost row wins.
    for (int r = 1; r < g->rowCount(); ++r)
        if (g->cell(col, r) == text) return r;
    return 0;
}

// The stored voucher templates (the fetch schemes are kept the same way), as
// "number|name|line count", by number.
Texts storedTemplates(const db::Database& d) {
    Texts out;
    // The line count is a subquery and not a join, so a template without lines would still appear,
    // with 0. The ordering makes two snapshots of the tables directly comparable.
    auto rs = d.query(
        "select h.bh, h.mc, (select count(*) from pzModelDyGL l where l.bh = h.bh) as n "
        "from pzModelMcGL h order by h.bh");
    for (rs->First(); !rs->Eof(); rs->Next())
        out.push_back(rs->AsString("bh") + "|" + rs->AsString("mc") + "|" + rs->AsString("n"));
    return out;
}

// A workbook whose first sheet holds Cells from A1, saved at Path; returns Path.
std::string sheetBook(const std::string& path, const std::vector<std::vector<std::string>>& cells) {
    // Sheet cells count from 1 while the vectors count from 0, hence the + 1 on both: cells[1][1]
    // lands in row 2, column 2. The values are handed over as text, so "100.456" keeps its three
    // decimals.
    auto book = wb::Workbook::create();
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            book->sheet(1).setValue(int(r) + 1, int(c) + 1, cells[r][c]);
    book->saveAs(path);
    return path;
}

// Fixture of the tool window tests. It adds to the voucher window fixture the creation of a tool
// by class name, the request the tool works from, and the setup shared by the sheet area tests.
class ToolWindows : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        // The window classes have to be registered before a test asks vcl::createWindow for one by
        // its name.
        RegisterVoucherWindows();
    }
    // The tool window of ClassName, created as the menu creates it, with the request of
    // the voucher window W.
    std::unique_ptr<QWidget> tool(TfrmPzSr& w, const char* className, int mode = 0) {
        // The tool is returned hidden, with its request already set. Tests show it afterwards, so
        // whatever it prepares on being shown can rely on the request. The caller owns the window,
        // and resetting the pointer frees it.
        std::unique_ptr<QWidget> t(vcl::createWindow(QString::fromLatin1(className)));
        EXPECT_TRUE(t);
        ShortcutToolRequest r;
        r.mode = mode;
        r.dbName = w.DbName;
        r.setName = "甲账套";
        r.year = w.edtY->text().toStdString();
        r.month = w.edtM->text().toStdString();
        r.number = w.edtPzh->text().toStdString();
        r.summary = w.StringGrid1->cell(vcol::Summary, 1);
        const int row = std::max(1, w.StringGrid1->row());
        r.line = w.StringGrid1->row();
        r.accountCode = w.StringGrid1->cell(vcol::AccountCode, row);
        r.accountName = w.StringGrid1->cell(vcol::AccountName, row);
        // An empty attribute cell gives 0, as atoi does for text without digits.
        r.attribute = std::atoi(w.StringGrid1->cell(vcol::AccountAttr, row).c_str());
        // A class that is no ShortcutToolWindow fails the test here, but the window is still
        // returned, without a request.
        auto* shortcut = dynamic_cast<ShortcutToolWindow*>(t.get());
        EXPECT_NE(shortcut, nullptr) << className;
        if (shortcut) shortcut->SetShortcutRequest(r);
        return t;
    }
    // 甲账套, whose receivables know one holder, 乙公司.
    db::Database addSetKnowingOneHolder() {
        db::Database d = addSet({.mc = "甲账套"});
        // 乙公司 is stored beforehand so that the area pick finds it, in contrast to 丙公司 in the
        // sheets below, which is expected to be marked as unknown.
        d.exec("insert into fzkmGL (bh, mc, sx) values (1, '乙公司', 0)");
        return d;
    }
    // 填入 on Side (0 debit, 1 credit) clicked in the area pick X, as the operator does.
    void fillOnSide(TfrmXlsToGrd2PZ* x, int side) {
        // Real clicks on the side and then on the fill button, so focus and click signals take
        // part. The voucher has to be ready for lines, and an answer to a question the fill may
        // ask must be queued in rec.questions before this is called.
        QTest::mouseClick(x->rdoGrpFX->button(side), Qt::LeftButton);
        QTest::mouseClick(x->btnYES, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    }
    // A new voucher of W whose first line is the receivable 1122, and the area pick opened
    // on that line as the menu opens it, shown.
    std::unique_ptr<QWidget> areaPickOnAReceivable(TfrmPzSr& w) {
        // The order matters: the voucher must be in entry and its line filled and current before
        // tool() runs, because tool() copies the account from the current line into the request
        // once and does not look again.
        w.FormShow();
        call(&w, "btnAdd1Click");
        fillLine(w, 1, "1122", "0", "0");
        w.StringGrid1->setCurrent(vcol::Debit, 1);
        auto t = tool(w, "TfrmXlsToGrd2PZ");
        // The result is kept because it is used twice: the EXPECT records why the window did not
        // become active, and the return turns the failure into a null pointer. The callers cast
        // that pointer and stop at their ASSERT_NE.
        const testing::AssertionResult active = showActive(*t);
        EXPECT_TRUE(active);
        // The move is needed because a conditional expression does not move a local by itself, and
        // a unique_ptr cannot be copied.
        return active ? std::move(t) : nullptr;
    }
};

}  // namespace

// Balances go from the fetch window into a new voucher, which is then completed and saved. Cash
// 300 and bank 500 are fetched to the credit side, so the hand-typed line needs 800 on the debit
// side to balance them.
TEST_F(ToolWindows, ANewUserFetchesTwoBalancesIntoANewVoucherAndSavesIt) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 300, 0}, {"1002", 500, 0}, {"6001", 0, 800}});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_FetchData");
    t->show();
    auto* g = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    EXPECT_EQ(ctl<QComboBox>(t.get(), "cmbDataLB")->currentText(), QStringLiteral("月末余额"));
    EXPECT_EQ(ctl<QLineEdit>(t.get(), "edtY")->text(), QStringLiteral("2024"));
    const int cash = rowOf(g, fcol::Code, "1001"), bank = rowOf(g, fcol::Code, "1002");
    // Row 0 would mean the account is not listed, and the double clicks below would then work on
    // the heading, so the test stops here.
    ASSERT_GT(cash, 0);
    ASSERT_GT(bank, 0);
    EXPECT_EQ(g->cell(fcol::Amount, cash), "300");
    for (int row : {cash, bank}) {
        // The double click handler is called without a mouse position and works on the current
        // row, so the cursor has to be put on the row first.
        g->setCurrent(fcol::AccountName, row);
        call(t.get(), "StringGrid1DblClick");
    }
    call(t.get(), "btnWrite2PZClick");
    EXPECT_TRUE(rec.saw("填入完毕！"));
    EXPECT_FALSE(t->isVisible());
    t.reset();
    // Two entries and no more: the new voucher's first empty line was used for the fetched lines
    // and no blank one is left behind them. The next free line is therefore row 3, which is filled
    // below.
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountName), (Texts{"库存现金", "银行存款"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"300", "500"}));
    EXPECT_TRUE(w.EntryModified);
    fillLine(w, 3, "6602", "800", "0");
    for (int r = 1; r <= 3; ++r) w.StringGrid1->setCell(vcol::Summary, r, "结转");
    call(&w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    // Number 1 is taken by the voucher stored at the start, so the new one is read back under
    // number 2.
    EXPECT_EQ(stored(d, 2), (Texts{"1001|0|300", "1002|0|500", "6602|800|0"}));
}

// A fetch scheme's whole life: a formula is set on a ticked row, saved under a name, called back
// after the window has moved to another kind of data, and deleted.
TEST_F(ToolWindows, FetchSchemesAreSavedCalledAndDeletedFromThePanel) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 1000, 0}, {"1001", 0, 1000}});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_FetchData");
    t->show();
    auto* g = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    auto* calc = ctl<QCheckBox>(t.get(), "chkCalc");
    calc->setChecked(true);
    // QCheckBox::setChecked emits no clicked signal, so the click handler is called by hand to
    // bring up the calculation controls.
    call(t.get(), "chkCalcClick");
    EXPECT_TRUE(ctl<QLabel>(t.get(), "lblGS")->isVisibleTo(t.get()));
    const int row = rowOf(g, fcol::Code, "6602");
    // Typing a formula into an unticked row is refused.
    g->setCurrent(fcol::Formula, row);
    // The key goes in by reference, and the handler refuses it by setting it to 0, which is what
    // the next check reads.
    char32_t key = U'5';
    g->onKeyPress(key);
    EXPECT_EQ(key, 0u);
    EXPECT_TRUE(rec.saw("请先选中该行[双击该行]，才能能对其运算！"));
    // The row has to be ticked before the formula is entered, or it is refused as above. With the
    // amount 1000, a*0.35 gives the 350 expected in the result column.
    g->setCurrent(fcol::AccountName, row);
    call(t.get(), "StringGrid1DblClick");
    g->setCurrent(fcol::Formula, row);
    g->setEditText(fcol::Formula, row, QStringLiteral("a*0.35"));
    EXPECT_EQ(g->cell(fcol::AmountResult, row), "350");
    // The answer to the name box is set up before saving because the box is modal and the save
    // call does not return until it is closed. The accept is queued, so it runs after this
    // function has returned to the box's event loop.
    onModal([](QWidget* box) {
        if (auto* e = box->findChild<QLineEdit*>()) e->setText(QStringLiteral("计提三成"));
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    });
    call(t.get(), "btnSaveClick");
    EXPECT_TRUE(rec.saw("保存完毕！\n\n以后可以通过双击右侧列表中的方案调出该设置。"));
    auto* list = ctl<QListWidget>(t.get(), "lstMC");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(ctl<QFrame>(t.get(), "pnl_item")->isVisibleTo(t.get()));

    // Another month's kind, then the scheme called: the kind and the formula come back.
    ctl<QComboBox>(t.get(), "cmbDataLB")->setCurrentIndex(1);
    call(t.get(), "cmbDataLBSelect");
    // Changing the kind has cleared the tick. That makes the checks after the scheme is called
    // meaningful: the tick, the kind and the 350 can only have come back from the stored scheme.
    EXPECT_EQ(g->cell(fcol::Tick, row), "");
    list->setCurrentRow(0);
    call(t.get(), "lstMCDblClick");
    EXPECT_EQ(ctl<QComboBox>(t.get(), "cmbDataLB")->currentIndex(), kMonthEndBalanceKind);
    EXPECT_EQ(g->cell(fcol::Tick, row), "*");
    EXPECT_EQ(g->cell(fcol::AmountResult, row), "350");
    // The scheme's row is still the current one from the call above, so the delete finds something
    // chosen.
    call(t.get(), "btnDelClick");
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(rec.saw("删除完毕"));
}

// Guards the names the shortcut tools are created by. A class that is not registered, does not
// take a shortcut request, or comes up without a single label is reported with its name.
TEST_F(ToolWindows, EveryToolOpensByItsClassName) {
    for (const char* name : {"TfrmPzModel", "TfrmPzSr_FetchData", "TfrmPzSr_kmfp",
                             "TfrmXlsToGrd2PZ", "TfrmPzSr_hdsy", "TfrmPzSr_zj", "TfrmPzSr_dtyt"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(name)));
        ASSERT_TRUE(w) << name;
        EXPECT_NE(dynamic_cast<ShortcutToolWindow*>(w.get()), nullptr) << name;
        EXPECT_NE(w->findChild<QLabel*>(), nullptr) << name;
    }
}

// The template window has two modes, taken from the request: 0 saves the shown voucher as a
// template and 1 calls a stored one into the voucher being entered. Both are used here on the same
// template.
TEST_F(ToolWindows, ATemplateIsSavedFromTheShownVoucherAndCalledIntoANewOne) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 120, 0}, {"1001", 0, 120}});
    TfrmPzSr w;
    w.FormShow();
    {
        // The saving window lives in its own block, so it is gone before the voucher window starts
        // a new voucher.
        auto t = tool(w, "TfrmPzModel", 0);
        t->show();
        EXPECT_TRUE(ctl<QFrame>(t.get(), "Panel0")->isVisibleTo(t.get()));
        EXPECT_FALSE(ctl<QPushButton>(t.get(), "btnGet")->isVisibleTo(t.get()));
        EXPECT_EQ(ctl<QLineEdit>(t.get(), "edtMC")->text(), QStringLiteral("摘要"));
        ctl<QLineEdit>(t.get(), "edtMC")->setText(QStringLiteral("报销"));
        call(t.get(), "btnAddClick");
        EXPECT_TRUE(rec.saw("增加成功！"));
    }
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzModel", 1);
    t->show();
    EXPECT_FALSE(ctl<QFrame>(t.get(), "Panel0")->isVisibleTo(t.get()));
    auto* list = ctl<QListWidget>(t.get(), "lstMC");
    EXPECT_EQ(list->toolTip(), QStringLiteral("双击即马上调出！"));
    // A filter no template matches empties the list, and clearing it must bring the template back
    // before one can be chosen.
    ctl<QLineEdit>(t.get(), "edtFilter")->insert(QStringLiteral("没有"));
    EXPECT_EQ(list->count(), 0);
    ctl<QLineEdit>(t.get(), "edtFilter")->clear();
    ASSERT_EQ(list->count(), 1);
    // The list has a row but none is chosen yet, so the call is refused with a request to choose
    // and the window stays usable for the steps below.
    call(t.get(), "btnGetClick");
    EXPECT_TRUE(rec.saw("请在列表中选择一个模板"));
    list->setCurrentRow(0);
    call(t.get(), "lstMCClick");
    auto* preview = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    EXPECT_EQ(column(preview, vcol::AccountName), (Texts{"管理费用", "库存现金"}));
    // With the amounts box unticked the accounts are called without their figures. The codes 6602
    // and 1001 arrive while the debit column stays empty, although 120 was stored on the first
    // line.
    ctl<QCheckBox>(t.get(), "chkCallOut_JE")->setChecked(false);
    call(t.get(), "chkCallOut_JEClick");
    call(t.get(), "lstMCDblClick");
    EXPECT_TRUE(rec.saw("调出成功！"));
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), (Texts{"6602", "1001"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"", ""}));
    EXPECT_TRUE(w.EntryModified);
    // Deleting it from the list.
    t = tool(w, "TfrmPzModel", 1);
    t->show();
    // The list is looked up again because the assignment above freed the earlier window and the
    // old pointer's list with it.
    list = ctl<QListWidget>(t.get(), "lstMC");
    list->setCurrentRow(0);
    call(t.get(), "btnDelClick");
    EXPECT_EQ(list->count(), 0);
}

// 6602's 1000 is spread over 1001 and 1002 in proportion to their balances 200 and 300: 1000 × 200
// / 500 = 400 and 1000 × 300 / 500 = 600. The source account is then credited with the full 1000,
// so the voucher balances.
TEST_F(ToolWindows, AllocationSpreadsAnExpenseOverTickedTargetsIntoTheVoucher) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 1000, 0}, {"1001", 200, 0}, {"1002", 300, 0}, {"6001", 0, 1500}});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_kmfp");
    t->show();
    EXPECT_TRUE(
        ctl<QLabel>(t.get(), "Panel1")->text().startsWith(QStringLiteral("甲账套(2024.5)　→　")));
    auto* from = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    auto* to = ctl<vcl::TStringGrid>(t.get(), "StringGrid2");
    from->setCurrent(fcol::AccountName, rowOf(from, fcol::Code, "6602"));
    call(t.get(), "StringGrid1DblClick");
    // A source alone is not enough: the calculation is first tried without a target to see it
    // refused.
    call(t.get(), "btnCalcClick");
    EXPECT_TRUE(
        rec.saw("没有选中任何目标科目！\n\n注：可以对下方表格进行双击，以选中要分配到哪些科目去"));
    for (const char* code : {"1001", "1002"}) {
        to->setCurrent(fcol::AccountName, rowOf(to, fcol::Code, code));
        call(t.get(), "StringGrid2DblClick");
    }
    // Writing is tried between ticking and calculating. The targets are ticked but their result
    // column is empty, so the write has to be refused and the lines come only after the
    // calculation.
    call(t.get(), "btnToPZClick");
    EXPECT_TRUE(rec.saw(
        "下方表格中，已选中的行，其 [分配后金额] 列均为空！\n\n请先点击 [分配] 按钮进行分配。"));
    call(t.get(), "btnCalcClick");
    EXPECT_EQ(to->cell(fcol::AmountResult, rowOf(to, fcol::Code, "1001")), "400");
    EXPECT_EQ(to->cell(fcol::AmountResult, rowOf(to, fcol::Code, "1002")), "600");
    // The typed basis column shows only for method 2.
    auto* mode = ctl<TRadioGroup>(t.get(), "rdoGrpMode");
    // The switch to method 2 and back is made after the calculation. The 400 and 600 must survive
    // it, since they are written below without calculating again.
    mode->setItemIndex(2, true);
    call(t.get(), "rdoGrpModeClick");
    EXPECT_GT(to->colWidth(fcol::Formula), 0);
    EXPECT_TRUE(ctl<QLabel>(t.get(), "lblMemo_to")->isVisibleTo(t.get()));
    mode->setItemIndex(0, true);
    call(t.get(), "rdoGrpModeClick");
    call(t.get(), "btnToPZClick");
    EXPECT_TRUE(rec.saw("填入完毕！"));
    t.reset();
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), (Texts{"1001", "1002", "6602"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"400", "600", ""}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"", "", "1000"}));
    // The credit line's summary names the source and the first ticked target, even though two
    // targets received a share.
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 3), "科目分配(管理费用→库存现金)");
}

// One receivable of 100 US dollars is booked at 650. With a month-end rate of 6.6 it is worth 660,
// so the wizard has to write a difference of 10, with the counter line on 6603. The steps depend
// on each other: the accounts, then the rate, then the voucher.
TEST_F(ToolWindows, TheExchangeWizardKeepsChoiceAndRatesAndWritesTheDifference) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('6603', '财务费用', 1, 1, 5, 0, "
        "0)");
    d.exec("insert into fzkmGL (bh, mc, sx, wbMC) values (1, '美国客户', 1, '美元')");
    // The ID is read straight after its insert because the next insert would replace it. It ties
    // the voucher line to the holder whose currency is 美元.
    const int64_t usd = d.lastInsertId();
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, kjsx, jfJE, jfSL) "
        "values (2024, 5, 1, 1, 1, '外币', '1122', ?, 1, 650, 100)",
        {usd});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_hdsy");
    t->show();
    EXPECT_EQ(ctl<QLabel>(t.get(), "lblYM")->text(), QStringLiteral("生成月份：2024年5月"));
    EXPECT_FALSE(ctl<QPushButton>(t.get(), "btnSave")->isVisibleTo(t.get()));
    call(t.get(), "btnSaveClick");
    auto* step = ctl<TRadioGroup>(t.get(), "rdoGrp_step");
    step->setItemIndex(1, true);
    call(t.get(), "rdoGrp_stepClick");
    EXPECT_TRUE(ctl<QFrame>(t.get(), "pnl_1")->isVisibleTo(t.get()));
    EXPECT_EQ(ctl<QPushButton>(t.get(), "btnSave")->text(), QStringLiteral("保存"));
    // Step 1 is saved with nothing chosen to see the refusal, then again with the account and the
    // tick set.
    call(t.get(), "btnSaveClick");
    EXPECT_TRUE(rec.saw("第一步不符合要求，请看其说明！"));
    auto* gain = ctl<QComboBox>(t.get(), "cmb_1_hdsy");
    // The entry is found by the account code kept as its data, so the test does not depend on the
    // order or the wording of the list.
    gain->setCurrentIndex(gain->findData(QStringLiteral("6603")));
    auto* list = ctl<QListWidget>(t.get(), "chkLst_1_wbkm");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("【")));
    list->item(0)->setCheckState(Qt::Checked);
    call(t.get(), "btnSaveClick");
    EXPECT_TRUE(rec.saw("保存完毕"));
    // Step 2: the rate typed and saved.
    step->setItemIndex(2, true);
    call(t.get(), "rdoGrp_stepClick");
    auto* rates = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    EXPECT_EQ(rates->cell(2, 1), "美元");
    // The currency stands in column 2 and the months follow it, so month 5 is in column 2 + 5 = 7.
    rates->setCurrent(2 + 5, 1);
    char32_t key = U'6';
    // The key press is what marks the row as changed, as the "*" in column 1 shows. The full rate
    // is then put into the cell directly.
    rates->onKeyPress(key);
    EXPECT_EQ(rates->cell(1, 1), "*");
    rates->setCell(2 + 5, 1, "6.6");
    call(t.get(), "btnSaveClick");
    // Step 3 after opening again: the choice is restored from the chart.
    t = tool(w, "TfrmPzSr_hdsy");
    t->show();
    // This is a new window, so the tick can only come from what step 1 stored.
    EXPECT_EQ(ctl<QListWidget>(t.get(), "chkLst_1_wbkm")->item(0)->checkState(), Qt::Checked);
    step = ctl<TRadioGroup>(t.get(), "rdoGrp_step");
    step->setItemIndex(3, true);
    call(t.get(), "rdoGrp_stepClick");
    EXPECT_EQ(ctl<QPushButton>(t.get(), "btnSave")->text(), QStringLiteral("确定"));
    call(t.get(), "btnSaveClick");
    // Both lines stand on the debit side: 100 × 6.6 − 650 = 10 on the receivable, and −10 on 财务费用
    // in place of a credit.
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"10", "-10"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountName), (Texts{"应收账款", "财务费用"}));
}

// 输入期末汇率 with no foreign currency in the set: Tab into the rate grid and along it moves the
// keyboard without a word; a figure typed there is what gets "没有外币，请点击[说明]查看".
TEST_F(ToolWindows, TabThroughTheRatesOfASetWithoutCurrencyIsNoTyping) {
    addSet({.mc = "甲账套"});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_hdsy");
    ASSERT_TRUE(showActive(*t));
    // No handler is called after this. That the rate grid is visible two lines on shows that
    // choosing the step turns the page by itself.
    ctl<TRadioGroup>(t.get(), "rdoGrp_step")->setItemIndex(2, true);
    auto* rates = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    ASSERT_TRUE(rates->isVisible());
    // Messages from opening the window are dropped, so what is recorded from here on comes from
    // the Tab keys.
    rec.shown.clear();
    // The limit of 20 keeps a Tab order that misses the grid from looping without end; the ASSERT
    // after it reports that case.
    for (int i = 0; i < 20 && !KeyboardIn(rates); ++i) KeyThroughTheWindow(t.get(), Qt::Key_Tab);
    ASSERT_TRUE(KeyboardIn(rates)) << "Tab never reached the rates";
    for (int i = 0; i < 4 && KeyboardIn(rates); ++i) KeyThroughTheWindow(t.get(), Qt::Key_Tab);
    // The four Tabs may have carried the keyboard out of the grid at its far end. Shift+Tab takes
    // it one step back, and the ASSERT below makes sure it is in the grid before the figure is
    // typed.
    KeyThroughTheWindow(t.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    ASSERT_TRUE(KeyboardIn(rates));
    TypeWhereTheKeyboardIs(t.get(), QStringLiteral("5"));
    EXPECT_TRUE(rec.saw("没有外币，请点击[说明]查看"));
}

// Three situations with nothing to generate: no accumulated depreciation account, then the account
// present but nothing to depreciate, and last no item to amortise. The first two explain
// themselves once asked, the last as soon as the window opens.
TEST_F(ToolWindows, DepreciationAndAmortisationExplainWhenNothingIsDue) {
    const db::Database d = addSet({.mc = "甲账套"});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto zj = tool(w, "TfrmPzSr_zj");
    zj->show();
    EXPECT_EQ(ctl<QLabel>(zj.get(), "lblYM")->text(), QStringLiteral("生成期间：2024年5月"));
    call(zj.get(), "btnYESClick");
    EXPECT_FALSE(ctl<QPushButton>(zj.get(), "btnYES")->isEnabled());
    EXPECT_TRUE(ctl<QPlainTextEdit>(zj.get(), "Memo1")
                    ->toPlainText()
                    .contains(QStringLiteral("故无法自动生成折旧凭证！")));
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('1602', '累计折旧', 1, 1, 0, 1, "
        "13)");
    // The account was inserted behind the program's back, so the voucher window's account list has
    // to be read again before the tool can find it.
    w.Entry.lists.OpenAccounts(w.DbName);
    // Hiding and showing makes the window look at the accounts again: the button it had disabled
    // is enabled once more.
    zj->hide();
    zj->show();
    EXPECT_TRUE(ctl<QPushButton>(zj.get(), "btnYES")->isEnabled());
    call(zj.get(), "btnYESClick");
    EXPECT_TRUE(ctl<QPlainTextEdit>(zj.get(), "Memo1")
                    ->toPlainText()
                    .contains(QStringLiteral("生成的折旧为 0 ，原因如下：")));

    // The voucher in entry is given up before the amortisation window is opened.
    call(&w, "btnCancelClick");
    auto dt = tool(w, "TfrmPzSr_dtyt");
    dt->show();
    EXPECT_FALSE(ctl<QPushButton>(dt.get(), "btnYES")->isEnabled());
    EXPECT_TRUE(ctl<QPlainTextEdit>(dt.get(), "mem_pzh")
                    ->toPlainText()
                    .contains(QStringLiteral("本期没有可以摊销或预提的凭证！")));
    call(dt.get(), "btnNOClick");
    // A count of 0 tells the voucher window that the tool wrote no voucher.
    EXPECT_EQ(dynamic_cast<ShortcutToolWindow*>(dt.get())->ShortcutResult().count, 0);
}

// 1801 长期待摊费用 with one amortisation item, 装修费, of 500 at the start of 2024, 80 a month
// into 6602 from January.
static void addAmortisationItem(const db::Database& d) {
    // Needs a set without account 1801. It inserts an account, an item and an opening balance, so
    // lastInsertId() is something else after it than before.
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('1801', '长期待摊费用', 1, 1, 0, "
        "0, 9)");
    d.exec(
        "insert into fzkmGL (bh, mc, f_lb, f_no, f_kjdm, f_fzdm1, f_tmp, f_per_per, f_resi_v, "
        "f_y1, f_m1) "
        "values (9, '装修费', '摊销类', '1801', '6602', 0, '1801', 80, 0, 2024, 1)");
    const int64_t item = d.lastInsertId();
    // The item refers to itself through its own ID, which exists only after the insert, hence the
    // separate update.
    d.exec("update fzkmGL set f_fzdm0 = ID where ID = ?", {item});
    d.exec(
        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) values (2024, 1, '1801', ?, 500, "
        "500)",
        {item});
}

// Number 1 is taken, so 2 is proposed. The test then tries a letter, a taken number and a free one
// further on, and checks that the voucher is written under the number in the box and not under the
// proposal.
TEST_F(ToolWindows, AmortisationVouchersAreWrittenUnderTheProposedNumbers) {
    const db::Database d = addSet({.mc = "甲账套"});
    addAmortisationItem(d);
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    w.FormShow();
    auto t = tool(w, "TfrmPzSr_dtyt");
    t->show();
    auto* first = ctl<QLineEdit>(t.get(), "edtPzh1");
    EXPECT_EQ(first->text(), QStringLiteral("2"));
    EXPECT_TRUE(ctl<QPlainTextEdit>(t.get(), "mem_pzh")
                    ->toPlainText()
                    .contains(QStringLiteral("将占用凭证号：2024年5月2号")));
    QTest::keyClicks(first, "x");
    EXPECT_EQ(first->text(), QStringLiteral("2"));
    // setText replaces the number without key presses, so it reaches the check made on 确定, which
    // finds number 1 in use and writes nothing.
    first->setText(QStringLiteral("1"));
    call(t.get(), "btnYESClick");
    EXPECT_TRUE(rec.saw("2024年5月1号凭证已经被占用，无法生成！\r\r请重新输入起始凭证号"));
    first->setText(QStringLiteral("7"));
    call(t.get(), "btnYESClick");
    const ShortcutToolResult r = dynamic_cast<ShortcutToolWindow*>(t.get())->ShortcutResult();
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.number, "7");
    // One month's 80 goes from 1801 to 6602: the expense is debited and the item's account
    // credited.
    EXPECT_EQ(stored(d, 7), (Texts{"6602|80|0", "1801|0|80"}));
}

// Names and amounts of a sheet area become voucher lines on the receivable 1122. Three rows are
// selected but only two lines arrive, because the holder unknown to the set is turned down when
// asked about.
TEST_F(ToolWindows, ASheetAreaBecomesLinesOfTheCurrentAccount) {
    const db::Database d = addSetKnowingOneHolder();
    const std::string path =
        sheetBook(root + "其他/area.xlsx",
                  {{"单位", "金额"}, {"甲公司", "100.456"}, {"乙公司", "20"}, {"丙公司", "5"}});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    fillLine(w, 1, "1122", "0", "0");
    w.StringGrid1->setCell(vcol::Summary, 1, "收款");
    w.StringGrid1->setCurrent(vcol::Debit, 1);
    auto t = tool(w, "TfrmXlsToGrd2PZ");
    t->show();
    auto* x = dynamic_cast<TfrmXlsToGrd2PZ*>(t.get());
    call(t.get(), "btnYESClick");
    EXPECT_TRUE(rec.saw("请先选择一个外部的 Excel文件！"));
    ASSERT_TRUE(x->OpenWorkbook(QString::fromStdString(path)));
    auto* g = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    // The grid shows the sheet cell for cell: grid row 2 is sheet row 2, so the sheet's own
    // heading stands in grid row 1.
    EXPECT_EQ(g->cell(1, 2), "甲公司");
    // Columns 1 to 2 and rows 2 to 4, leaving out the sheet's heading. The label puts the row
    // first, so the same area reads (2,1),(4,2).
    g->setSelection({1, 2, 2, 4});
    // The selection was set by code and not dragged, so the marking of unknown names is called by
    // hand.
    call(t.get(), "MarkUnknownAuxNames");
    EXPECT_EQ(ctl<QLabel>(t.get(), "lbl_x_y")->text(), QStringLiteral("(2,1),(4,2)"));
    EXPECT_EQ(g->cell(MarkerColumn(*g), 4), "*");
    // The answer has to be waiting before the fill starts, because the question comes up in the
    // middle of it.
    rec.questions.push_back(MsgAnswer::No);  // 丙公司 is not added
    ctl<TRadioGroup>(t.get(), "rdoGrpFX")->setItemIndex(1);
    call(t.get(), "btnYESClick");
    EXPECT_TRUE(rec.saw("填入成功！\r\r你可以继续操作以便填入，或者退出。"));
    // The lines and nothing after them: no empty line is left at the end.
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"甲公司", "乙公司"}));
    // 100.456 is rounded to the two decimals of an amount, 100.46; the row refused above left no
    // line.
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"100.46", "20"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Summary), (Texts{"收款", "收款"}));
    EXPECT_EQ(w.StringGrid1->row(), 2);
    // The workbook is untouched.
    EXPECT_EQ(wb::Workbook::open(path)->sheet(1).value(2, 2), "100.456");
}

// The area pick as the operator works it with the mouse on a receivable line: the names
// stand right of the amounts in the sheet, so the amount header is dropped right of the
// last column; the area dragged over is seen highlighted, the unknown name red, and filled
// on the credit side.
TEST_F(ToolWindows, ASheetColumnDroppedRightOfTheLastStandsBeforeTheMarksAndItsAreaIsSeen) {
    const db::Database d = addSetKnowingOneHolder();
    const std::string path =
        sheetBook(root + "其他/area.xlsx",
                  {{"金额", "单位"}, {"100", "甲公司"}, {"20", "乙公司"}, {"5", "丙公司"}});
    TfrmPzSr w;
    auto t = areaPickOnAReceivable(w);
    auto* x = dynamic_cast<TfrmXlsToGrd2PZ*>(t.get());
    ASSERT_NE(x, nullptr);
    vcl::TStringGrid* g = x->StringGrid1;
    chooseInFileDialog(x->btnOpenXLS, path);
    ASSERT_EQ(x->lblXLS->text(), QString::fromStdString(path));
    ASSERT_EQ(g->cell(2, 2), "甲公司");

    dropHeaderRightOfTheLast(g, 1);
    // The index is taken from the column count after the move, and the next checks prove that the
    // column there is still the hidden one.
    const int marks = g->colCount() - 1;
    EXPECT_FALSE(g->isColVisible(marks)) << "the mark column stays hidden and last";
    EXPECT_EQ(column(g, 1), (Texts{"单位", "甲公司", "乙公司", "丙公司"}));
    EXPECT_EQ(column(g, 2), (Texts{"金额", "100", "20", "5"}));
    EXPECT_TRUE(g->isColVisible(2));

    // Dragged up from the last amount to the first name, which stays the current cell.
    dragArea(g, 2, 4, 1, 2);
    // The drag ran from bottom right to top left, yet the label gives the upper left corner first,
    // as it does for a drag downwards.
    EXPECT_EQ(x->lbl_x_y->text(), QStringLiteral("(2,1),(4,2)"));
    EXPECT_EQ(column(g, 2), (Texts{"金额", "100", "20", "5"}))
        << "the marks wrote over no cell of the sheet";
    EXPECT_EQ(g->cell(marks, 4), "*");
    // What the operator sees: the current cell green, the rest of the area highlighted, the
    // unknown name red, the cells outside it white.
    const QColor highlight = g->palette().color(QPalette::Highlight);
    // Guards the comparisons below: were the highlight white, a cell inside the area could not be
    // told from one outside it.
    EXPECT_NE(highlight, QColor(Qt::white));
    ASSERT_EQ(g->col(), 1);
    ASSERT_EQ(g->row(), 2);
    EXPECT_EQ(colourSeen(g, 1, 2), QColor(192, 220, 192));
    EXPECT_EQ(colourSeen(g, 2, 2), highlight);
    EXPECT_EQ(colourSeen(g, 1, 3), highlight);
    EXPECT_EQ(colourSeen(g, 2, 4), highlight);
    // This cell lies inside the dragged area as well, so the red of an unknown name has to win
    // over the highlight.
    EXPECT_EQ(colourSeen(g, 1, 4), QColor(255, 0, 0));
    EXPECT_EQ(colourSeen(g, 2, 1), QColor(Qt::white));

    rec.questions.push_back(MsgAnswer::No);  // 丙公司 is not added
    fillOnSide(x, 1);
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"甲公司", "乙公司"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"100", "20"}));
    x->close();
}

// 选择一个Excel文件 again, cancelled, then a file that is no workbook: the sheet shown stays
// the one chosen, with its path, and its area fills the voucher as before.
TEST_F(ToolWindows, ACancelledOrUnreadableSecondChoiceKeepsTheSheetChosen) {
    const db::Database d = addSetKnowingOneHolder();
    const std::string path =
        sheetBook(root + "其他/area.xlsx", {{"单位", "金额"}, {"甲公司", "100"}, {"乙公司", "20"}});
    const std::string notABook = root + "其他/picture.xlsx";
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before it is chosen.
    std::ofstream(notABook) << "not a workbook";
    TfrmPzSr w;
    auto t = areaPickOnAReceivable(w);
    auto* x = dynamic_cast<TfrmXlsToGrd2PZ*>(t.get());
    ASSERT_NE(x, nullptr);
    vcl::TStringGrid* g = x->StringGrid1;
    chooseInFileDialog(x->btnOpenXLS, path);
    dragArea(g, 1, 2, 2, 3);
    ASSERT_EQ(x->lbl_x_y->text(), QStringLiteral("(2,1),(3,2)"));
    EXPECT_EQ(colourSeen(g, 2, 2), g->palette().color(QPalette::Highlight));

    // An empty name stands for cancelling the file dialog.
    chooseInFileDialog(x->btnOpenXLS, "");
    EXPECT_EQ(x->lblXLS->text(), QString::fromStdString(path));
    EXPECT_EQ(g->cell(1, 2), "甲公司");
    rec.shown.clear();
    chooseInFileDialog(x->btnOpenXLS, notABook);
    // The text depends on the reader, so the test asks only that something is said.
    EXPECT_FALSE(rec.shown.empty()) << "the reason the file cannot be read";
    EXPECT_EQ(x->lblXLS->text(), QString::fromStdString(path));
    EXPECT_EQ(g->cell(1, 2), "甲公司");

    rec.shown.clear();
    fillOnSide(x, 0);
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"甲公司", "乙公司"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"100", "20"}));
    x->close();
}

// A new user's voucher: the bank line, then the receivable whose holders come from a sheet
// area taken through 其他快捷, and 保存 at once.
TEST_F(ToolWindows, ANewUserTakesASheetAreaIntoTheVoucherAndSavesAtOnce) {
    const db::Database d = addSetKnowingOneHolder();
    const std::string path =
        sheetBook(root + "其他/收款.xlsx", {{"单位", "金额"}, {"甲公司", "100"}, {"乙公司", "25"}});

    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    fillLine(w, 1, "1002", "125", "0");
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.btnAdd2, Qt::LeftButton);
    // The heading and two lines; the cursor has moved to the new line, where the receivable goes.
    ASSERT_EQ(w.StringGrid1->rowCount(), 3);
    ASSERT_EQ(w.StringGrid1->row(), 2);
    // The click puts the cursor on the account cell. The code is then typed and completed with
    // Return, after which the code column must hold it.
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                      w.StringGrid1->cellRect(vcol::AccountName, 2).center());
    vcl::typeText(w.StringGrid1, QStringLiteral("1122"));
    vcl::sendVirtualKey(w.StringGrid1, vcl::VK_RETURN);
    ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 2), "1122");

    // Set inside the tool window's function and checked after the menu click has returned. An
    // ASSERT in that function leaves just the function, so this flag is what stops the test if a
    // step in there went wrong.
    bool filled = false;
    onModal([&](QWidget* t) {
        ASSERT_EQ(t->objectName(), QStringLiteral("frmXlsToGrd2PZ"));
        QApplication::setActiveWindow(t);
        // The file chosen in the file dialog by its name.
        onModal([&](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(ctl<QPushButton>(t, "btnOpenXLS"), Qt::LeftButton);
        auto* g = ctl<vcl::TStringGrid>(t, "StringGrid1");
        ASSERT_EQ(g->cell(1, 3), "乙公司");
        // The names and amounts chosen with the mouse: pressed on 甲公司, dragged to 25.
        QWidget* view = g->viewport();
        const QPoint from = g->cellRect(1, 2).center(), to = g->cellRect(2, 3).center();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The move event is built by hand so that it reports the left button as held, which is
        // what makes it a drag.
        QMouseEvent drag(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        EXPECT_EQ(ctl<QLabel>(t, "lbl_x_y")->text(), QStringLiteral("(2,1),(3,2)"));
        QTest::mouseClick(ctl<TRadioGroup>(t, "rdoGrpFX")->button(1), Qt::LeftButton);
        QTest::mouseClick(ctl<QPushButton>(t, "btnYES"), Qt::LeftButton);
        // Read before Esc is sent, so the text compared is the one that followed the fill.
        filled = rec.lastText() == "填入成功！\r\r你可以继续操作以便填入，或者退出。";
        // Closes the tool window, which lets the menu click below return. The key goes to the
        // window itself when nothing has the keyboard.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t,
                        Qt::Key_Escape);
    });
    // The menu runs its own event loop inside the button click, so the choice is queued beforehand
    // and is made once that loop is running.
    QTimer::singleShot(0, [] {
        QMenu* menu = PzSrOtherMenu;
        ASSERT_NE(menu, nullptr);
        QAction* item = menu->actions().at(shortcut::SheetArea);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    QTest::mouseClick(w.btnOther, Qt::LeftButton);
    ASSERT_TRUE(filled) << rec.lastText();
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"", "甲公司", "乙公司"}));
    // Both totals agree: 125 on the bank line against 100 + 25 taken from the sheet. That is why
    // the voucher can be saved at once.
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("      125.00"));
    EXPECT_EQ(w.Panel4->text(), QStringLiteral("      125.00"));

    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存成功！");
    // The left join keeps the bank line, which has no holder; its name comes back empty, as in
    // "1002||125|0".
    auto rs = d.query(
        "select p.kjdm, f.mc, p.jfJE, p.dfJE from pzGL p left join fzkmGL f on f.id = p.fzdm1 "
        "where p.pzh = 1 order by p.XhinPzh");
    Texts saved;
    for (rs->First(); !rs->Eof(); rs->Next())
        saved.push_back(rs->AsString("kjdm") + "|" + rs->AsString("mc") + "|" +
                        rs->AsString("jfJE") + "|" + rs->AsString("dfJE"));
    EXPECT_EQ(saved, (Texts{"1002||125|0", "1122|甲公司|0|100", "1122|乙公司|0|25"}));
}

// Guards against a template being called twice when one gesture reaches two handlers, and against
// calling the row chosen earlier. Each gesture is checked for the lines it brings and for a single
// success message.
TEST_F(ToolWindows, TheChosenTemplateIsCalledOnceWhicheverWayItIsChosen) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec("insert into pzModelMcGL (bh, mc) values (1, '报销'), (2, '收款')");
    d.exec(
        "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, jfJE, dfJE) values (1, '报销', '6602', 0, "
        "120, 0), (1, '报销', '1001', 0, 0, 120), (2, '收款', '1002', 0, 80, 0), (2, '收款', "
        "'6001', 0, 0, 80)");
    auto at = [](QListWidget* list, int row) {
        return list->visualItemRect(list->item(row)).center();
    };
    struct Case {
        const char* gesture;
        std::function<void(QWidget*, QListWidget*)> choose;
        Texts codes;
    };
    const std::vector<Case> cases = {
        {"a double click on the second",
         [&](QWidget*, QListWidget* list) {
             // A double click as the system delivers it: press, release, double click.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(list, 1));
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at(list, 1));
         },
         {"1002", "6001"}},
        {"a click on the first, the down key, 调出",
         [&](QWidget* t, QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(list, 0));
             // The down key moves the choice from the first template to the second without a
             // click, so 调出 has to take the current row and not the one last clicked.
             QTest::keyClick(list, Qt::Key_Down);
             call(t, "btnGetClick");
         },
         {"1002", "6001"}},
        {"a click on the first, 调出",
         [&](QWidget* t, QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(list, 0));
             call(t, "btnGetClick");
         },
         {"6602", "1001"}},
    };
    for (const Case& c : cases) {
        TfrmPzSr w;
        w.FormShow();
        call(&w, "btnAdd1Click");
        auto t = tool(w, "TfrmPzModel", 1);
        t->show();
        auto* list = ctl<QListWidget>(t.get(), "lstMC");
        ASSERT_EQ(list->count(), 2);
        // Cleared just before the gesture, so the success messages counted below belong to it
        // alone.
        rec.shown.clear();
        c.choose(t.get(), list);
        EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), c.codes) << c.gesture;
        EXPECT_EQ(std::count_if(rec.shown.begin(), rec.shown.end(),
                                [](const auto& m) { return m.text == "调出成功！"; }),
                  1)
            << c.gesture;
        call(&w, "btnCancelClick");
    }
}

// 凭证模板 with no template chosen: opened to call one (the keyboard on the list as it opens) or
// to save one and tabbed into the list. 删除 and 调出 ask for a template; the templates stored
// and the voucher being entered stay as they were.
TEST_F(ToolWindows, WithNoTemplateChosenDeleteAndCallAskForOne) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 120, 0}, {"1001", 0, 120}});
    d.exec("insert into pzModelMcGL (bh, mc) values (1, '报销'), (2, '收款')");
    d.exec(
        "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, jfJE, dfJE) values (1, '报销', '6602', 0, "
        "120, 0), (1, '报销', '1001', 0, 0, 120), (2, '收款', '1002', 0, 80, 0), (2, '收款', "
        "'6001', 0, 0, 80)");
    // The snapshot is taken before any window opens and compared after the buttons have been
    // tried.
    const Texts stored = storedTemplates(d);
    ASSERT_EQ(stored, (Texts{"1|报销|2", "2|收款|2"}));
    struct Case {
        const char* how;
        int mode;
        // 调出 is left out for the saving mode, where that button is not shown.
        std::vector<const char*> buttons;
    } cases[] = {
        {"opened to call a template", 1, {"btnDel", "btnGet"}},
        {"opened to save one, Tab into the list", 0, {"btnDel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TfrmPzSr w;
        w.FormShow();
        // Calling a template needs a voucher in entry; saving one works on the voucher shown.
        if (c.mode == 1) call(&w, "btnAdd1Click");
        const Texts lines = column(w.StringGrid1, vcol::AccountCode);
        auto t = tool(w, "TfrmPzModel", c.mode);
        ASSERT_TRUE(showActive(*t));
        auto* list = ctl<QListWidget>(t.get(), "lstMC");
        ASSERT_EQ(list->count(), 2);
        if (c.mode == 1)
            EXPECT_EQ(QApplication::focusWidget(), list);
        else
            TabInto(list);
        for (const char* button : c.buttons) {
            rec.shown.clear();
            QTest::mouseClick(ctl<QPushButton>(t.get(), button), Qt::LeftButton);
            // Exactly one message for one click, and it has to be the request to choose.
            EXPECT_EQ(rec.shown.size(), 1u) << button;
            EXPECT_EQ(rec.lastText(), "请在列表中选择一个模板") << button;
        }
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), lines);
        EXPECT_EQ(storedTemplates(d), stored);
        if (c.mode == 1) call(&w, "btnCancelClick");
    }
}

// The saved fetch schemes tabbed into: none is chosen, so 删除 and 重命名 ask for one and the
// schemes stay as stored.
TEST_F(ToolWindows, FetchSchemesTabbedIntoAreNeitherDeletedNorRenamed) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec(
        "insert into pzModelMcGL (bh, mc, py, wb) values (126, '计提三成', '0', '0'), (127, "
        "'结转', '0', '1')");
    d.exec(
        "insert into pzModelDyGL (bh, zy, kjdm, fzdm1) values (126, 'a*0.3', '6602', 0), (127, "
        "'a', '1001', 0)");
    const Texts stored = storedTemplates(d);
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_FetchData");
    ASSERT_TRUE(showActive(*t));
    auto* panel = ctl<QFrame>(t.get(), "pnl_item");
    // The scheme panel may already be open when the window comes up; the slide button is pressed
    // only if it is not, since it would close an open one.
    if (!panel->isVisible())
        QTest::mouseClick(ctl<QPushButton>(t.get(), "btnSlide"), Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    auto* list = ctl<QListWidget>(t.get(), "lstMC");
    ASSERT_EQ(list->count(), 2);
    TabInto(list);
    for (const char* button : {"btnDel", "btnRename"}) {
        // Made anew for each button, it notes a modal window that comes up while it lives. For 重命名
        // that would be the box for the new name, which must not open with nothing chosen.
        UnexpectedModal nameBox;
        rec.shown.clear();
        QTest::mouseClick(ctl<QPushButton>(t.get(), button), Qt::LeftButton);
        EXPECT_EQ(rec.shown.size(), 1u) << button;
        EXPECT_EQ(rec.lastText(), "请在列表中选择一个") << button;
        EXPECT_FALSE(nameBox.seen()) << button;
    }
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(storedTemplates(d), stored);
}

// Method 2 shows the typed basis column and its hint, method 0 the choice of the target's kind of
// data, and method 1 none of the three. The order 2, 1, 0 makes each step hide or show something
// the previous one left.
TEST_F(ToolWindows, ChoosingAnAllocationMethodShowsItsControls) {
    addSet({.mc = "甲账套"});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_kmfp");
    t->show();
    auto* mode = ctl<TRadioGroup>(t.get(), "rdoGrpMode");
    auto* to = ctl<vcl::TStringGrid>(t.get(), "StringGrid2");
    struct Case {
        int method;
        bool basisColumn, basisHint, targetKind;
    };
    for (const Case& c :
         {Case{2, true, true, false}, Case{1, false, false, false}, Case{0, false, false, true}}) {
        mode->button(c.method)->click();
        // A column counts as hidden when its width is 0.
        EXPECT_EQ(to->colWidth(fcol::Formula) > 0, c.basisColumn) << c.method;
        EXPECT_EQ(ctl<QLabel>(t.get(), "lblMemo_to")->isVisibleTo(t.get()), c.basisHint)
            << c.method;
        EXPECT_EQ(ctl<QComboBox>(t.get(), "cmbJE_to")->isVisibleTo(t.get()), c.targetKind)
            << c.method;
    }
}

// Each of the three steps is made to fail for its own reason: the database refuses the choice, the
// rate is not a number, or the month has no rate. The window has to say so, stay open, and leave
// the voucher, the chart and the rates as they were.
TEST_F(ToolWindows, AnExchangeStepThatFailsSaysSoAndKeepsTheWindowOpen) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, dj) values ('6603', '财务费用', 1, 1, 5, "
        "0, 0, 1)");
    // Both accounts already carry a choice in dj, so step 3 gets as far as the missing rate, and
    // the count at the end can show that the choice was not lost.
    d.exec("update kjkmGL set dj = 2 where dm = '1122'");
    d.exec("insert into fzkmGL (bh, mc, sx, wbMC) values (1, '美国客户', 1, '美元')");
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, kjsx, jfJE, jfSL) "
        "values (2024, 5, 1, 1, 1, '外币', '1122', ?, 1, 650, 100)",
        {d.lastInsertId()});
    struct Case {
        const char* what;
        int step;
        std::function<void(QWidget*)> prepare;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a choice the chart refuses", 1,
         [&](QWidget*) {
             // The trigger aborts an update of dj, which makes the save of step 1 fail inside the
             // database; its text must reach the operator.
             d.exec(
                 "create trigger keep_dj before update of dj on kjkmGL begin select "
                 "raise(abort, '科目表不可修改'); end");
         },
         "科目表不可修改"},
        {"a rate that is no number", 2,
         [&](QWidget* t) {
             auto* rates = ctl<vcl::TStringGrid>(t, "StringGrid1");
             // The mark is set by hand because setCell is not typing and leaves the row unmarked.
             rates->setCell(rcol::Mark, 1, "*");
             rates->setCell(rcol::Currency + 5, 1, "-");
         },
         ""},
        {"no rate stored for the month", 3, [](QWidget*) {}, "美元"},
    };
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    for (const Case& c : cases) {
        auto t = tool(w, "TfrmPzSr_hdsy");
        t->show();
        c.prepare(t.get());
        ctl<TRadioGroup>(t.get(), "rdoGrp_step")->setItemIndex(c.step, true);
        rec.shown.clear();
        call(t.get(), "btnSaveClick");
        EXPECT_FALSE(rec.saw("保存完毕")) << c.what;
        EXPECT_TRUE(!rec.shown.empty() && rec.anyContains(c.message)) << c.what;
        EXPECT_TRUE(t->isVisible()) << c.what;
        // A single empty code is the untouched first line of a new voucher.
        EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), (Texts{""})) << c.what;
        // Dropped after each round so that the refusal stays with its own case; "if exists" covers
        // the rounds that made no trigger.
        d.exec("drop trigger if exists keep_dj");
    }
    EXPECT_EQ(d.scalar("select count(*) from kjkmGL where dj > 0").asInteger(), 2);
    EXPECT_EQ(sys().scalar("select m5 from wbGL2 where mc = '美元'").asFloat(), 0.0);
}

// Minimising and restoring can look to a window like being shown anew. If it filled its list again
// at that point, the chosen row and its preview would be lost.
TEST_F(ToolWindows, AToolWindowRestoredFromTheTaskBarKeepsWhatTheOperatorChose) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 120, 0}, {"1001", 0, 120}});
    TfrmPzSr w;
    w.FormShow();
    {
        auto t = tool(w, "TfrmPzModel", 0);
        t->show();
        ctl<QLineEdit>(t.get(), "edtMC")->setText(QStringLiteral("报销"));
        call(t.get(), "btnAddClick");
    }
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzModel", 1);
    t->show();
    auto* list = ctl<QListWidget>(t.get(), "lstMC");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    call(t.get(), "lstMCClick");
    auto* preview = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
    ASSERT_EQ(column(preview, vcol::AccountName), (Texts{"管理费用", "库存现金"}));
    t->setWindowState(Qt::WindowMinimized);
    t->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(column(preview, vcol::AccountName), (Texts{"管理费用", "库存现金"}));
}

// A month-end rate typed into the rate grid of step 2 and 保存 clicked: a rate beyond the
// bound of a stored figure is refused naming the row, the currency and the month, and
// nothing is written; rates within it are stored as typed, a "-0" as 0.
TEST_F(ToolWindows, ATypedRateBeyondTheBoundOfAStoredFigureIsRefusedNamingItsRowAndMonth) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec("insert into fzkmGL (bh, mc, sx, wbMC) values (1, '美国客户', 1, '美元')");
    std::vector<TypedFigure> cases = TypedFigures();
    // Added to the shared cases: a minus sign before zero must neither be refused nor reach the
    // database as a negative zero.
    cases.push_back({"-0", "-0", false, 0});
    sys().exec("insert into wbGL2 (mc) values ('美元')");
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    for (const TypedFigure& c : cases) {
        SCOPED_TRACE(c.label);
        // The known 6.5 is put back for each case, so a refused rate is recognised by 6.5 still
        // being there.
        sys().exec("update wbGL2 set m5 = 6.5");
        rec.shown.clear();
        auto t = tool(w, "TfrmPzSr_hdsy");
        ASSERT_TRUE(showActive(*t));
        QTest::mouseClick(ctl<TRadioGroup>(t.get(), "rdoGrp_step")->button(2), Qt::LeftButton);
        auto* rates = ctl<vcl::TStringGrid>(t.get(), "StringGrid1");
        ASSERT_EQ(rates->cell(rcol::Currency, 1), "美元");
        rates->setFocus();
        ASSERT_TRUE(rates->setCurrent(rcol::Currency + 5, 1));
        // The whole cell is selected so that the typed figure replaces the rate shown and is not
        // added to its digits.
        rates->editor()->selectAll();
        vcl::typeText(rates, QString::fromLatin1(c.keys));
        ASSERT_EQ(rates->cell(rcol::Currency + 5, 1), c.keys);
        QTest::mouseClick(ctl<QPushButton>(t.get(), "btnSave"), Qt::LeftButton);
        const double stored = sys().scalar("select m5 from wbGL2 where mc = '美元'").asFloat();
        if (c.refused) {
            EXPECT_EQ(rec.lastText(), "第1行[美元]的五月汇率" + FigureRefusedWords(c.keys));
            EXPECT_EQ(stored, 6.5) << "nothing written";
        } else {
            EXPECT_EQ(rec.lastText(), "保存完毕");
            EXPECT_EQ(stored, c.stored);
            // 0.0 and -0.0 compare equal, so the check above cannot tell them apart; the sign bit
            // can.
            EXPECT_EQ(std::signbit(stored), c.stored < 0) << "no negative zero";
        }
    }
}

// 批量提取科目及其数据 freed while it is on show, the keyboard in its year box and 3 typed
// there: the box losing the keyboard as the window goes fetches nothing and says nothing; it
// used to fetch on the half-freed window and bring the program down.
TEST_F(ToolWindows, TheBatchFetchFreedWhileAYearIsBeingTypedFetchesNothing) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 300, 0}, {"6001", 0, 300}});
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    auto t = tool(w, "TfrmPzSr_FetchData");
    ASSERT_TRUE(showActive(*t));
    auto* year = ctl<QLineEdit>(t.get(), "edtY");
    TabInto(year);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    // The 3 has replaced the whole year, so the box holds an unfinished value at the moment the
    // window is freed.
    ASSERT_EQ(year->text(), QStringLiteral("3"));
    ASSERT_TRUE(t->isVisible());
    rec.shown.clear();
    // Frees the window while its year box has the keyboard, so the box loses it in the middle of
    // destruction.
    t.reset();
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
}

// A tool window left half done: a field holding what its check refuses (批量提取's year typed
// short, 摊销、预提's first number emptied) and the window closed as a user closes it. Nothing
// is said on the way out, however it goes; leaving the field for another control of the window
// still says it, so the check is there.
TEST_F(ToolWindows, AToolClosedWithAFieldHalfTypedSaysNothingOnTheWayOut) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 300, 0}, {"6001", 0, 300}});
    struct Tool {
        const char* className;
        const char* field;
        QString typed;
        const char* closeButton;
        std::string refusal;
    } const tools[] = {
        {"TfrmPzSr_FetchData", "edtY", QStringLiteral("202"), "btnClose", "年太短,请检查!"},
        {"TfrmPzSr_dtyt", "edtPzh1", QString(), "btnNO", "凭证号为非法数值,请检查!"},
    };
    struct Way {
        const char* name;
        std::function<void(QWidget* window, QLineEdit* field, QPushButton* close)> act;
        bool closes;
    } const ways[] = {
        {"Esc", [](QWidget*, QLineEdit* f, QPushButton*) { PressKey(f, Qt::Key_Escape); }, true},
        {"the close box", [](QWidget* t, QLineEdit*, QPushButton*) { t->windowHandle()->close(); },
         true},
        {"a click on its close button",
         [](QWidget*, QLineEdit*, QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }, true},
        {"the close button's Alt+Z",
         [](QWidget* t, QLineEdit* f, QPushButton*) {
             QTest::keyClick(f, Qt::Key_Z, Qt::AltModifier);
             // The button's shortcut may act after the key call has returned, so the window is
             // given up to five seconds to go. An ASSERT here leaves just this function; the
             // visibility check after it reports the failure too.
             ASSERT_TRUE(QTest::qWaitFor([t] { return !t->isVisible(); }, 5000));
         },
         true},
        {"Tab", [](QWidget*, QLineEdit* f, QPushButton*) { PressKey(f, Qt::Key_Tab); }, false},
    };
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    for (const Tool& tool : tools) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(tool.className) + ", " + way.name);
            // The loop variable hides the fixture's method of the same name, hence this->.
            auto t = this->tool(w, tool.className);
            ASSERT_TRUE(showActive(*t));
            auto* field = ctl<QLineEdit>(t.get(), tool.field);
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), field);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            // An empty text types nothing, so that case is left with the field emptied by the
            // Backspace.
            QTest::keyClicks(field, tool.typed);
            rec.shown.clear();
            way.act(t.get(), field, ctl<QPushButton>(t.get(), tool.closeButton));
            // Lets pending events run, so a message or a close that was put off is seen by the
            // checks.
            QApplication::processEvents();
            EXPECT_EQ(t->isVisible(), !way.closes);
            if (way.closes) {
                EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
            } else {
                EXPECT_EQ(rec.lastText(), tool.refusal);
            }
        }
    }
}

namespace {

// What a user does with the mouse in a tool window after typing a wrong value, and whether it
// acted. Acted is asked once the step is over, with whether a modal window came up meanwhile and
// the messages said (the refusal first).
struct ToolClick {
    const char* what;
    std::function<void(QWidget* tool)> click;
    // Asked twice for each click, first expecting false and then true, so it has to compare with
    // the state of a freshly opened window.
    std::function<bool(QWidget* tool, bool modalSeen, const std::vector<std::string>& said)> acted;
};

}  // namespace

// 批量取数 with 13 typed into 年 as a user types it, then a click or a wheel turn on another
// control of the window: "年太短,请检查!" once, the keyboard back in 年 with 13 selected, and the
// click does nothing else. Users met each of these act after the message: a tick ticked, the side
// changed, 数据类别's list dropped or turned, 操作说明 opened, 保存该设置's own message, the grid's
// cursor moved by a click or a double click.
TEST_F(ToolWindows, ABatchFetchWithAWrongYearDoesNothingElseOnAClick) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 300, 0}, {"1002", 500, 0}, {"6001", 0, 800}});
    auto fetch = [](QWidget* t) { return static_cast<TfrmPzSr_FetchData*>(t); };
    auto cellAt = [](vcl::TStringGrid* g, int col, int row) {
        return g->cellRect(col, row).center();
    };
    auto anyTicked = [](vcl::TStringGrid* g) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (!g->cell(fcol::Tick, r).empty()) return true;
        return false;
    };
    const ToolClick clicks[] = {
        {"the tick 对数据进行四则运算",
         [&](QWidget* t) { QTest::mouseClick(fetch(t)->chkCalc, Qt::LeftButton); },
         [&](QWidget* t, bool, const auto&) { return fetch(t)->chkCalc->isChecked(); }},
        {"the tick 仅显示已选中的科目",
         [&](QWidget* t) { QTest::mouseClick(fetch(t)->chkDspOnlySel, Qt::LeftButton); },
         [&](QWidget* t, bool, const auto&) { return fetch(t)->chkDspOnlySel->isChecked(); }},
        {"the radio 借方",
         [&](QWidget* t) { QTest::mouseClick(fetch(t)->rdoGrpFX->button(0), Qt::LeftButton); },
         [&](QWidget* t, bool, const auto&) { return fetch(t)->rdoGrpFX->itemIndex() != 1; }},
        {"数据类别's list",
         [&](QWidget* t) { QTest::mouseClick(fetch(t)->cmbDataLB, Qt::LeftButton); },
         [&](QWidget* t, bool, const auto&) {
             const bool dropped = fetch(t)->cmbDataLB->view()->isVisible();
             // The list is closed again as part of the question, so a dropped list does not stay
             // in the way of the next step.
             fetch(t)->cmbDataLB->hidePopup();
             return dropped;
         }},
        {"the wheel over 数据类别's list",
         [&](QWidget* t) {
             QComboBox* kind = fetch(t)->cmbDataLB;
             WheelThroughTheWindow(kind, kind->rect().center(), -120);
         },
         [&](QWidget* t, bool, const auto&) {
             return fetch(t)->cmbDataLB->currentText() != QStringLiteral("月末余额");
         }},
        {"操作说明", [&](QWidget* t) { QTest::mouseClick(fetch(t)->btnHelp, Qt::LeftButton); },
         [](QWidget*, bool modalSeen, const auto&) { return modalSeen; }},
        {"保存该设置", [&](QWidget* t) { QTest::mouseClick(fetch(t)->btnSave, Qt::LeftButton); },
         [](QWidget*, bool modalSeen, const auto& said) {
             // The refusal itself does not count. Another message or a modal window means that the
             // save went ahead.
             return modalSeen || std::any_of(said.begin(), said.end(), [](const std::string& m) {
                        return m != "年太短,请检查!";
                    });
         }},
        {"a cell of the grid",
         [&](QWidget* t) {
             vcl::TStringGrid* g = fetch(t)->StringGrid1;
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellAt(g, fcol::Amount, 1));
         },
         [&](QWidget* t, bool, const auto&) {
             const vcl::TStringGrid* g = fetch(t)->StringGrid1;
             // Row 1 and the quantity column are where the cursor stands in a new window, as the
             // loop below asserts before each click. Anything else means the click moved it.
             return g->row() != 1 || g->col() != fcol::Quantity;
         }},
        {"a double click on a row of the grid",
         [&](QWidget* t) {
             vcl::TStringGrid* g = fetch(t)->StringGrid1;
             QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellAt(g, fcol::AccountName, 1));
         },
         [&](QWidget* t, bool, const auto&) {
             vcl::TStringGrid* g = fetch(t)->StringGrid1;
             return anyTicked(g) || g->row() != 1 || g->col() != fcol::Quantity;
         }},
    };
    TfrmPzSr w;
    w.FormShow();
    call(&w, "btnAdd1Click");
    for (const ToolClick& c : clicks) {
        SCOPED_TRACE(c.what);
        auto t = tool(w, "TfrmPzSr_FetchData");
        ASSERT_TRUE(showActive(*t));
        TfrmPzSr_FetchData* f = fetch(t.get());
        ASSERT_EQ(f->StringGrid1->row(), 1);
        ASSERT_EQ(f->StringGrid1->col(), fcol::Quantity);
        QTest::mouseClick(f->edtY, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), f->edtY);
        f->edtY->selectAll();
        QTest::keyClicks(f->edtY, "13");
        rec.shown.clear();
        bool modalSeen = false;
        {
            const UnexpectedModal modal;
            c.click(t.get());
            // Leaves time for effects that come after the click itself, while the watcher for
            // modal windows is still alive.
            QTest::qWait(200);
            modalSeen = modal.seen();
        }
        std::vector<std::string> said;
        for (const auto& m : rec.shown) said.push_back(m.text);
        EXPECT_EQ(said, std::vector<std::string>{"年太短,请检查!"});
        EXPECT_FALSE(c.acted(t.get(), modalSeen, said)) << "the click went on after the message";
        EXPECT_EQ(QApplication::focusWidget(), f->edtY) << KeyboardAt();
        // The wrong year is left selected, so the 2024 typed next replaces it without selecting it
        // again.
        EXPECT_EQ(f->edtY->selectedText(), QStringLiteral("13"));
        // Put right, the same click acts.
        QTest::keyClicks(f->edtY, "2024");
        rec.shown.clear();
        {
            const UnexpectedModal modal;
            c.click(t.get());
            QTest::qWait(200);
            modalSeen = modal.seen();
        }
        said.clear();
        for (const auto& m : rec.shown) said.push_back(m.text);
        EXPECT_TRUE(c.acted(t.get(), modalSeen, said)) << "the year put right, the click acts";
    }
}

// 自动摊提 with its first number emptied or typed 0, then 确定 clicked: one message, as the
// number's check says it (at least 1, no upper bound of its own), the keyboard back in the number,
// and 确定 does nothing; a number past those a voucher can take is refused naming them.
TEST_F(ToolWindows, AnAmortisationWithAWrongFirstNumberDoesNothingElseOnAClick) {
    const db::Database d = addSet({.mc = "甲账套"});
    addAmortisationItem(d);
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    struct Case {
        QString typed;
        std::string message;
    } const cases[] = {
        {QString(), "凭证号为非法数值,请检查!"},
        {QStringLiteral("0"), "[凭证号]越界，应大于：[1]！"},
        {QStringLiteral("40000"), "凭证号必须在 1～32767 之间！"},
        {QStringLiteral("99999999999999999999"), "凭证号必须在 1～32767 之间！"},
    };
    TfrmPzSr w;
    w.FormShow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto t = tool(w, "TfrmPzSr_dtyt");
        ASSERT_TRUE(showActive(*t));
        auto* first = ctl<QLineEdit>(t.get(), "edtPzh1");
        auto* yes = ctl<QPushButton>(t.get(), "btnYES");
        ASSERT_TRUE(yes->isEnabled());
        QTest::mouseClick(first, Qt::LeftButton);
        first->selectAll();
        QTest::keyClick(first, Qt::Key_Backspace);
        QTest::keyClicks(first, c.typed);
        rec.shown.clear();
        QTest::mouseClick(yes, Qt::LeftButton);
        QTest::qWait(100);
        ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(QApplication::focusWidget(), first) << KeyboardAt();
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(dynamic_cast<ShortcutToolWindow*>(t.get())->ShortcutResult().count, 0);
        // Number 2 is the next free one after the stored voucher, the number a written voucher
        // would have been proposed.
        EXPECT_EQ(stored(d, 2), Texts{}) << "nothing written";
    }
}

// 修改凭证号 with 13 typed into 年 as a user types it, then a click on a cell of 改为： (another
// row's, and the cursor's own): "年太短,请检查!" once, the keyboard back in 年 with 13 selected,
// the grid's cursor where it was and no cell editor open. Users met the editor opened on the
// cursor's cell after the message, as the keyboard passed through the grid on its way back to 年.
// Its sibling 凭证输入, adding a voucher with 32 typed into 日, met the same on a click on a line.
// Put right, the same click opens the editor on the cell clicked.
TEST_F(ToolWindows, AClickOnTheGridLeavingAWrongFieldOpensNoEditor) {
    const db::Database d = addSet({.mc = "甲账套"});
    for (int n = 1; n <= 3; ++n) voucher(d, n, {{"1001", 10.0 * n, 0}, {"6001", 0, 10.0 * n}});
    struct Case {
        const char* window;
        // A case with a window of its own hands it over in made; the voucher window case leaves
        // made empty, and the loop then works on w itself.
        std::function<void(TfrmPzSr& w, std::unique_ptr<QWidget>& made)> open;
        std::function<QLineEdit*(QWidget* shown)> field;
        std::function<vcl::TStringGrid*(QWidget* shown)> grid;
        QString wrong, right;
        std::string said;
        int col;                // of the cells clicked
        std::vector<int> rows;  // clicked, one round each
    };
    const Case cases[] = {
        {"修改凭证号",
         [](TfrmPzSr& w, std::unique_ptr<QWidget>& made) {
             auto m = std::make_unique<TfrmPzSr_modiPzh>(nullptr);
             // This window is created directly and gets its period through Prepare, not through
             // the request of tool().
             m->Prepare({w.DbName, "甲账套", "", 2024, 5, "2024", "5"});
             made = std::move(m);
         },
         [](QWidget* t) { return static_cast<TfrmPzSr_modiPzh*>(t)->edtY; },
         [](QWidget* t) { return static_cast<TfrmPzSr_modiPzh*>(t)->StringGrid1; },
         QStringLiteral("13"),
         QStringLiteral("2024"),
         "年太短,请检查!",
         rncol::NewNumber,
         {2, 1}},
        {"凭证输入, adding",
         [](TfrmPzSr& w, std::unique_ptr<QWidget>&) {
             QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
             ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
         },
         [](QWidget* t) { return static_cast<TfrmPzSr*>(t)->edtD; },
         [](QWidget* t) { return static_cast<TfrmPzSr*>(t)->StringGrid1; },
         QStringLiteral("32"),
         QStringLiteral("8"),
         "[日]越界，应在：[1]与[31]之间！",
         vcol::Summary,
         {1}},
    };
    for (const Case& c : cases) {
        for (const int clickedRow : c.rows) {
            SCOPED_TRACE(std::string(c.window) + ", row " + std::to_string(clickedRow) +
                         " clicked");
            TfrmPzSr w;
            ASSERT_TRUE(showActive(w));
            std::unique_ptr<QWidget> made;
            c.open(w, made);
            QWidget* shown = made ? made.get() : static_cast<QWidget*>(&w);
            ASSERT_TRUE(showActive(*shown));
            QLineEdit* field = c.field(shown);
            vcl::TStringGrid* g = c.grid(shown);
            // The cursor starts on row 1. A click on row 2 thus tries another row's cell and a
            // click on row 1 the cursor's own, where an editor could open without the cursor
            // moving.
            g->setCurrent(c.col, 1);
            ASSERT_FALSE(g->editor() && g->editor()->isVisible());
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), field) << KeyboardAt();
            field->selectAll();
            QTest::keyClicks(field, c.wrong);
            rec.shown.clear();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                              g->cellRect(c.col, clickedRow).center());
            QTest::qWait(200);
            std::vector<std::string> said;
            for (const auto& m : rec.shown) said.push_back(m.text);
            EXPECT_EQ(said, std::vector<std::string>{c.said});
            EXPECT_EQ(QApplication::focusWidget(), field) << KeyboardAt();
            EXPECT_EQ(field->selectedText(), c.wrong);
            // The row is unchanged after the refused click, also in the round that clicked row 2.
            EXPECT_EQ(g->row(), 1);
            EXPECT_FALSE(g->editor() && g->editor()->isVisible()) << "the grid opened its editor";
            // Put right, the same click acts (凭证输入 shows its one-time hint on the summary).
            QTest::keyClicks(field, c.right);
            // The typed value replaced the selected wrong one, so the field lets the keyboard go
            // and the same click now reaches the grid.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                              g->cellRect(c.col, clickedRow).center());
            QApplication::processEvents();
            EXPECT_EQ(g->row(), clickedRow);
            EXPECT_TRUE(g->editor() && g->editor()->isVisible() && KeyboardIn(g)) << KeyboardAt();
            if (made) made->close();
            w.close();
        }
    }
}
