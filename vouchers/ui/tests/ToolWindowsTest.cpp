// The voucher window's tool windows driven through their component names: created by
// class name as the shortcut menu creates them, working on the open voucher window.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include "VoucherWindowFixture.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

bool call(QWidget* w, const char* handler) { return vcl::callHandler(w, QString::fromLatin1(handler)); }
template <typename T>
T* ctl(QWidget* w, const char* name) {
    T* c = vcl::control<T>(w, QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
Texts column(vcl::TStringGrid* g, int col) {
    Texts out;
    for (int r = 1; r < g->rowCount(); ++r) out.push_back(g->cell(col, r));
    return out;
}
// The row of a grid whose column Col holds Text; 0 when none.
int rowOf(vcl::TStringGrid* g, int col, const std::string& text) {
    for (int r = 1; r < g->rowCount(); ++r)
        if (g->cell(col, r) == text) return r;
    return 0;
}

class ToolWindows : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
    }
    // The tool window of ClassName, created as the menu creates it, with the request of
    // the voucher window W.
    std::unique_ptr<QWidget> tool(TfrmPzSr& w, const char* className, int mode = 0) {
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
        r.accountCode = w.StringGrid1->cell(vcol::AccountCode, row);
        r.accountName = w.StringGrid1->cell(vcol::AccountName, row);
        r.attribute = std::atoi(w.StringGrid1->cell(vcol::AccountAttr, row).c_str());
        auto* shortcut = dynamic_cast<ShortcutToolWindow*>(t.get());
        EXPECT_NE(shortcut, nullptr) << className;
        if (shortcut) shortcut->SetShortcutRequest(r);
        return t;
    }
};

}  // namespace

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
    ASSERT_GT(cash, 0);
    ASSERT_GT(bank, 0);
    EXPECT_EQ(g->cell(fcol::Amount, cash), "300");
    for (int row : {cash, bank}) {
        g->setCurrent(fcol::AccountName, row);
        call(t.get(), "StringGrid1DblClick");
    }
    call(t.get(), "btnWrite2PZClick");
    EXPECT_TRUE(rec.saw("填入完毕！"));
    EXPECT_FALSE(t->isVisible());
    t.reset();
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountName), (Texts{"库存现金", "银行存款"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"300", "500"}));
    EXPECT_TRUE(w.EntryModified);
    fillLine(w, 3, "6602", "800", "0");
    for (int r = 1; r <= 3; ++r) w.StringGrid1->setCell(vcol::Summary, r, "结转");
    call(&w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(stored(d, 2), (Texts{"1001|0|300", "1002|0|500", "6602|800|0"}));
}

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
    call(t.get(), "chkCalcClick");
    EXPECT_TRUE(ctl<QLabel>(t.get(), "lblGS")->isVisibleTo(t.get()));
    const int row = rowOf(g, fcol::Code, "6602");
    // Typing a formula into an unticked row is refused.
    g->setCurrent(fcol::Formula, row);
    char32_t key = U'5';
    g->onKeyPress(key);
    EXPECT_EQ(key, 0u);
    EXPECT_TRUE(rec.saw("请先选中该行[双击该行]，才能能对其运算！"));
    g->setCurrent(fcol::AccountName, row);
    call(t.get(), "StringGrid1DblClick");
    g->setCurrent(fcol::Formula, row);
    g->setEditText(fcol::Formula, row, QStringLiteral("a*0.35"));
    EXPECT_EQ(g->cell(fcol::AmountResult, row), "350");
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
    EXPECT_EQ(g->cell(fcol::Tick, row), "");
    list->setCurrentRow(0);
    call(t.get(), "lstMCDblClick");
    EXPECT_EQ(ctl<QComboBox>(t.get(), "cmbDataLB")->currentIndex(), kMonthEndBalanceKind);
    EXPECT_EQ(g->cell(fcol::Tick, row), "*");
    EXPECT_EQ(g->cell(fcol::AmountResult, row), "350");
    call(t.get(), "btnDelClick");
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(rec.saw("删除完毕"));
}
