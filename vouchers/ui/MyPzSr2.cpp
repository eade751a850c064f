/*
 * Runs the modal dialog that edits one voucher line through the global PzSr2Line. The caller fills
 * that variable before ShowModal, showEvent leads to FormShow, which loads it into the boxes and
 * stacks the panels the line needs, and btnSaveClick writes it back once the figures are accepted.
 * In between, leaving a number box passes all three figures through recalc. The window outlives a
 * closing: construction and FormCreate happen once, while FormShow and FormClose run around each
 * showing, so whatever depends on the line belongs in FormShow.
 */
#include "vouchers/ui/MyPzSr2.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "shell/PickerList.h"
#include "shell/PickerQueries.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MySelect2.h"

TfrmPzSr2* frmPzSr2 = nullptr;
LineDataValues PzSr2Line;

using kit::q;
using kit::s;

namespace {

// Design sizes in pixels, used for the first layout only. FitFormToScreen may change them, so
// FormShow works with the panels' actual heights instead.
constexpr int kWidth = 560;
constexpr int kPanel1Height = 150;
constexpr int kPanel2Height = 112;
constexpr int kPanel3Height = 40;
constexpr int kTop = 26;  // below the title

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// Returns the label it was given, so that creating, placing and storing one can be a single
// expression.
QLabel* place(QLabel* l, int x, int y, int w, int h = 20) {
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, int x, int y, int w) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setGeometry(x, y, w, 22);
    return e;
}

std::string numberText(double value) { return num::text15(value); }

}  // namespace

// Registers itself in frmPzSr2, so a caller may write a bare `new TfrmPzSr2(this)` and then use
// the global. The widgets are children of the dialog or of its panels, and Qt deletes them with
// it.
TfrmPzSr2::TfrmPzSr2(QWidget* owner) : QDialog(owner) {
    frmPzSr2 = this;
    setObjectName(QStringLiteral("frmPzSr2"));
    setWindowTitle(QStringLiteral("输入凭证的辅助信息"));
    kit::designFont(this, 13);

    lblKjmcFzmc = kit::label(this, "lblKjmcFzmc", QString());

    Panel1 = panel(this, "Panel1");
    place(kit::label(Panel1, "", QStringLiteral("辅助信息：")), 6, 4, 100);
    lblSL = place(kit::label(Panel1, "lblSL", QString()), 14, 30, 70);
    edtSL = field(Panel1, "edtSL", 86, 29, 150);
    lblDJ = place(kit::label(Panel1, "lblDJ", QString()), 14, 56, 70);
    edtDJ = field(Panel1, "edtDJ", 86, 55, 150);
    lblJE = place(kit::label(Panel1, "lblJE", QString()), 14, 82, 70);
    edtJE = field(Panel1, "edtJE", 86, 81, 150);
    for (QLineEdit* e : {edtSL, edtDJ, edtJE}) vcl::setLatinOnly(e);
    lblDJSM = place(kit::label(Panel1, "lblDJSM", QString()), 260, 26, 290, 90);
    lblDJSM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkQmth = new QCheckBox(Panel1);
    chkQmth->setObjectName(QStringLiteral("chkQmth"));
    chkQmth->setGeometry(14, 110, 380, 20);
    btnMemo = kit::button(Panel1, "btnMemo", QStringLiteral("说明"));
    btnMemo->setGeometry(400, 108, 60, 24);
    lblBYSLYE = place(kit::label(Panel1, "lblBYSLYE", QString()), 14, 130, 440, 18);
    // A child of the dialog and not of Panel1, so that the help text can lie over both panels
    // without being clipped by the first.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    Panel2 = panel(this, "Panel2");
    place(kit::label(Panel2, "", QStringLiteral("日记账信息：")), 6, 4, 100);
    QLabel* note = place(
        kit::label(
            Panel2, "",
            QStringLiteral("注：若不需以下信息，可在会计科目设置里将属性从[日记账]改为[户头]")),
        110, 4, 440);
    kit::setTextColour(note, QColor(128, 128, 128));
    place(kit::label(Panel2, "", QStringLiteral("对方单位：")), 14, 30, 72);
    edtFzmc2 = field(Panel2, "edtFzmc2", 86, 29, 260);
    vcl::setChineseAllowed(edtFzmc2);
    place(kit::label(Panel2, "", QStringLiteral("( F5选择 )")), 352, 30, 120);
    place(kit::label(Panel2, "", QStringLiteral("票据类型：")), 14, 56, 72);
    cmbQtxx1 = new QComboBox(Panel2);
    cmbQtxx1->setObjectName(QStringLiteral("cmbQtxx1"));
    cmbQtxx1->setEditable(true);
    // A typed bill type is kept as the box's text and is not added to the drop-down list.
    cmbQtxx1->setInsertPolicy(QComboBox::NoInsert);
    // The bill type is stored as a voucher line's qtxx1 (Text(20)).
    cmbQtxx1->lineEdit()->setMaxLength(20);
    cmbQtxx1->setGeometry(86, 55, 180, 22);
    place(kit::label(Panel2, "", QStringLiteral("( 直接输入或上下箭头选择 )")), 272, 56, 220);
    place(kit::label(Panel2, "", QStringLiteral("票据号码：")), 14, 82, 72);
    edtQtxx2 = field(Panel2, "edtQtxx2", 86, 81, 120);
    edtQtxx2->setMaxLength(8);

    Panel3 = panel(this, "Panel3");
    Panel3->setFrameShape(QFrame::NoFrame);
    btnSave = kit::button(Panel3, "btnSave", QStringLiteral("保　存&S"));
    btnSave->setGeometry(150, 6, 100, 28);
    btnCancel = kit::button(Panel3, "btnCancel", QStringLiteral("放　弃&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnCancel);
    btnCancel->setGeometry(310, 6, 100, 28);

    vcl::connectHandlers(this);
    // The exit checks serve to recalculate when a number box is left. They return true whatever
    // comes out, so a figure is refused only on saving.
    vcl::setExitCheck(edtSL, [this] {
        edtSLExit();
        return true;
    });
    vcl::setExitCheck(edtDJ, [this] {
        edtDJExit();
        return true;
    });
    vcl::setExitCheck(edtJE, [this] {
        edtJEExit();
        return true;
    });
    // Comes last because it fills and places widgets that must already exist.
    FormCreate();
}

// Closes the bill type query, which belongs to the dialog. The global is cleared only if it still
// points here, so destroying an older dialog cannot wipe out the pointer to a newer one.
TfrmPzSr2::~TfrmPzSr2() {
    CloseDbQuery(billTypes_, true);
    if (frmPzSr2 == this) frmPzSr2 = nullptr;
}

void TfrmPzSr2::FormCreate() {
    lblDJSM->setText(
        QStringLiteral("在数量或金额栏按等号调出计算器\n"
                       "光标处于单价栏时：\n"
                       "F5 自动提取上  月末单价\n"
                       "F6 自动提取移动平均单价\n"
                       "F7 提取本次操作最后单价"));
    kit::paint(Memo1, palette().color(QPalette::Window));
    Memo1->hide();
    kit::setLines(
        Memo1,
        {"", "　1)当各种原因调账，需要让：", "　　数量、或单价、或两者都为0时，须勾选此项；", "",
         "　2)当启用自动结转商品销售成本功能时，", "　　如果库存为零，则无法找到库存单价，",
         "　　此时可以做一笔一进一出的分录类似如下：", "　　借：库存商品　A商品　　1*5.8=5.8",
         "　　贷：库存商品　A商品　　1*5.8=5.8", "　　　　　　　　　　　数量*单价=金额",
         "　　这样系统就可以找到单价了，但此时：", "　　本处不能打勾！！！否则无效！"});
    // The bill types are read once per dialog, not at each showing. Types added to the source
    // later appear only after the dialog has been created again.
    std::vector<std::string> names;
    ReadBillTypes(billTypes_, names);
    for (const std::string& n : names) cmbQtxx1->addItem(q(n));
    lblKjmcFzmc->setGeometry(10, 4, kWidth - 20, kTop - 6);
    Panel1->setGeometry(0, kTop, kWidth, kPanel1Height);
    Panel2->setGeometry(0, kTop + kPanel1Height, kWidth, kPanel2Height);
    Panel3->setGeometry(0, kTop + kPanel1Height + kPanel2Height, kWidth, kPanel3Height);
    // Covers the right half of both panels: x 260 to 554, and y 30 to 284 within the panels' span
    // of 26 to 288.
    Memo1->setGeometry(kWidth / 2 - 20, kTop + 4, kWidth / 2 + 14,
                       kPanel1Height + kPanel2Height - 8);
    // Height with both panels standing: 26 + 150 + 112 + 40 + 10 = 338. The whole form is laid out
    // at design size before FitFormToScreen adapts it.
    resize(kWidth, kTop + kPanel1Height + kPanel2Height + kPanel3Height + 10);
    FitFormToScreen(this);
    // The panels are stacked at every showing with the sizes the screen settings gave them.
    top_ = Panel1->y();
}

// Blocks until the dialog closes. PzSr2Line must be filled beforehand, because showing the window
// is what loads it.
void TfrmPzSr2::ShowModal() { exec(); }

void TfrmPzSr2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmPzSr2::FormShow() {
    const LineDataValues& v = PzSr2Line;
    // Kept in a member because edtSLExit and edtSLKeyPress still need the balance text and the
    // quantity's decimals after loading.
    layout_ = LayoutFor(v);
    lblKjmcFzmc->setText(q(v.title));
    chkQmth->setText(q(layout_.adjustmentCaption));
    chkQmth->setVisible(layout_.adjustmentBox);
    // The dialog is reused, so a tick from the previous line must not survive. On a line without
    // this box it is cleared, and recalc and btnSaveClick then read it as false.
    chkQmth->setChecked(layout_.adjustmentBox && v.adjustment);
    edtSL->setText(q(numberText(v.quantity)));
    edtDJ->setText(q(numberText(v.price)));
    edtJE->setText(q(numberText(v.amount)));
    edtFzmc2->setText(q(v.counterName));
    cmbQtxx1->setEditText(q(v.billType));
    edtQtxx2->setText(q(v.billNo));
    lblSL->setText(q(layout_.quantityCaption));
    lblDJ->setText(q(layout_.priceCaption));
    lblJE->setText(q(layout_.amountCaption));

    // Both panels are hidden first and the needed ones stacked from top_. For a journal line
    // without numbers, at design sizes, Panel2 stands at 26 and Panel3 at 26 + 112 = 138.
    Panel1->hide();
    Panel2->hide();
    int y = top_;
    if (layout_.numbers) {
        Panel1->move(0, y);
        Panel1->show();
        y += Panel1->height();
    }
    if (layout_.journal) {
        Panel2->move(0, y);
        Panel2->show();
        y += Panel2->height();
    }
    Panel3->move(0, y);
    // The client area ends 10 pixels below the buttons.
    setFixedHeight(Panel3->geometry().bottom() + 1 + 10);
    // Starts from the id handed in, so saving without using the picker passes on the same
    // counterparty id.
    pickedCounterId_ = v.counterId;

    // The order matters: the later call wins, so a line with both panels starts in the quantity
    // box.
    if (layout_.journal) edtFzmc2->setFocus();
    if (layout_.numbers) edtSL->setFocus();

    // The colour set here is for the quantity as loaded; edtSLExit sets it again when the quantity
    // box is left.
    lblBYSLYE->setText(q(layout_.balanceText));
    colourBalance(layout_.balanceRed);
}

void TfrmPzSr2::colourBalance(bool red) {
    kit::setTextColour(lblBYSLYE, red ? Qt::red : Qt::black);
}

// QDialog's accept and reject both end here, as do Esc and the title bar's close button through
// reject. FormClose therefore runs however the dialog is closed.
void TfrmPzSr2::done(int result) {
    FormClose();
    QDialog::done(result);
}

// Either window may never have been opened; deleting a null pointer does nothing.
void TfrmPzSr2::FormClose() {
    // The shared calculator and list picker served this line only.
    delete frmCalc;
    delete frmSelect2;
}

// ----- Numbers ------------------------------------------------------------------------------

void TfrmPzSr2::recalc(RecalcTrigger trigger) {
    LineFields f{s(edtSL->text()), s(edtDJ->text()), s(edtJE->text())};
    RecalcLineAmount(f, trigger, chkQmth->isChecked(), StockLine(PzSr2Line));
    edtSL->setText(q(f.quantity));
    edtDJ->setText(q(f.price));
    edtJE->setText(q(f.amount));
}

void TfrmPzSr2::edtSLExit() {
    recalc(RecalcTrigger::Quantity);
    // An empty balance text means the line shows no balance, so there is nothing to colour.
    // Otherwise the quantity is read from the box again, after recalc may have rewritten it.
    if (layout_.balanceText.empty()) return;
    colourBalance(BalanceAfterLineNegative(PzSr2Line, LenientNumber(s(edtSL->text()))));
}

void TfrmPzSr2::edtDJExit() { recalc(RecalcTrigger::Price); }

void TfrmPzSr2::edtJEExit() { recalc(RecalcTrigger::Amount); }

void TfrmPzSr2::numberKey(QLineEdit* edit, char32_t& key, int decimals,
                          std::optional<enum CalcMode> calculator) {
    if (key == U'=' && calculator) openCalculator(*calculator);
    // The edit state is read after the calculator call, so the filter judges the key against the
    // box's present text, including a result the calculator has put there.
    const vcl::EditState st = vcl::editStateOf(edit);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, decimals);
}

void TfrmPzSr2::edtSLKeyPress(char32_t& key) {
    numberKey(edtSL, key, layout_.quantityDecimals, CalcMode::LineQuantity);
}
// The price takes four decimals and the amount two, whereas the quantity's decimals come from the
// layout. The price has no calculator, so "=" goes straight to the filter.
void TfrmPzSr2::edtDJKeyPress(char32_t& key) { numberKey(edtDJ, key, 4, std::nullopt); }
void TfrmPzSr2::edtJEKeyPress(char32_t& key) { numberKey(edtJE, key, 2, CalcMode::LineAmount); }

void TfrmPzSr2::openCalculator(enum CalcMode mode) {
    // A voucher number that is not a whole number is passed to the calculator as 0.
    const int pzh = int(WholeNumber(PzSr2Line.number).value_or(0));
    RunCalculator(this, {mode, pzh, PzSr2Line.row, this});
}

// Sets the text only. The other figures follow when the box is left and its exit check runs.
void TfrmPzSr2::SetQuantityText(const std::string& text) { edtSL->setText(q(text)); }
void TfrmPzSr2::SetAmountText(const std::string& text) { edtJE->setText(q(text)); }

// ----- Keys ---------------------------------------------------------------------------------

void TfrmPzSr2::edtSLKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtDJ->setFocus();
}

void TfrmPzSr2::edtDJKeyDown(int& key, vcl::ShiftState) {
    switch (key) {
        case vcl::VK_RETURN:
        case vcl::VK_DOWN:
            edtJE->setFocus();
            break;
        case vcl::VK_UP:
            edtSL->setFocus();
            break;
        case vcl::VK_F5:
            // F5, F6 and F7 only replace the price text; the amount is worked out afresh by
            // edtDJExit when the price box is left.
            edtDJ->setText(q(numberText(PzSr2Line.balance.previousPrice)));
            break;
        case vcl::VK_F6:
            edtDJ->setText(q(numberText(PzSr2Line.balance.beforePrice)));
            break;
        case vcl::VK_F7:
            edtDJ->setText(q(numberText(LastPriceFor(PzSr2Line))));
            break;
        default:
            break;
    }
}

void TfrmPzSr2::edtJEKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) {
        edtDJ->setFocus();
    } else if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) {
        // Panel2 is hidden for a line without journal data, and the focus then skips its fields
        // and goes straight to the save button.
        if (Panel2->isVisibleTo(this))
            edtFzmc2->setFocus();
        else
            btnSave->setFocus();
    }
}

void TfrmPzSr2::edtFzmc2KeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) cmbQtxx1->setFocus();
}

void TfrmPzSr2::cmbQtxx1KeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) edtQtxx2->setFocus();
}

void TfrmPzSr2::edtQtxx2KeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnSave->setFocus();
}

// The counterparty: a unit (auxiliary category 7) of the account set.
void TfrmPzSr2::edtFzmc2KeyUp(int& key, vcl::ShiftState) {
    if (key != vcl::VK_F5) return;
    // The result is not stored because the picker is reached through frmSelect2. Passing this
    // dialog as owner ties the picker's lifetime to it, and FormClose normally deletes it sooner.
    if (!frmSelect2) new TfrmSelect2(this);
    Select2Caller = "pzsr_rjz";
    Select2DbName = PzSr2Line.dbName;
    Select2Sql = AuxPickerUnitsSql();
    // The Select2 globals are shared with the grid's pickers, so unused ones are emptied too.
    // Otherwise the "bh1" kind field or the parameters set by openAuxPicker would carry over into
    // this list.
    Select2Param1.clear();
    Select2Param2.clear();
    Select2CodeField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField.clear();
    // Reset before showing, so that closing the picker without a choice cannot pass for an earlier
    // confirmed one.
    Select2OK = 0;
    frmSelect2->ShowModal();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->Eof()) return;
    // The id is taken on saving; the name is the field's text then.
    pickedCounterId_ = Select2Query->FieldByName("id").AsInteger();
    edtFzmc2->setText(q(Select2Query->AsString("mc")));
}

// ----- Closing ------------------------------------------------------------------------------

void TfrmPzSr2::btnSaveClick() {
    // A refused save leaves the values as handed in, for 放弃 to give back.
    LineDataValues v = PzSr2Line;
    v.adjustment = chkQmth->isChecked();
    v.counterId = pickedCounterId_;
    v.counterName = s(edtFzmc2->text());
    v.billType = s(cmbQtxx1->currentText());
    v.billNo = s(edtQtxx2->text());
    // SaveLineFields gets the figures as typed and names the box it refuses, or None. The focus
    // goes to that box and the dialog stays open.
    switch (SaveLineFields(v, {s(edtSL->text()), s(edtDJ->text()), s(edtJE->text())})) {
        case LineField::None:
            // Must be written before the dialog closes, because the grid copies PzSr2Line into the
            // voucher line as soon as ShowModal returns.
            PzSr2Line = v;
            accept();
            return;
        case LineField::Quantity:
            edtSL->setFocus();
            return;
        case LineField::Price:
            edtDJ->setFocus();
            return;
        case LineField::Amount:
            edtJE->setFocus();
            return;
    }
}

void TfrmPzSr2::btnCancelClick() { reject(); }

void TfrmPzSr2::btnMemoClick() {
    const bool show = !Memo1->isVisible();
    Memo1->setVisible(show);
    // Panel2 and Panel3 were created after Memo1 and so lie above it; without raising it, Panel2
    // would hide the lower part of the text.
    if (show) Memo1->raise();
    btnMemo->setText(show ? QStringLiteral("收起") : QStringLiteral("说明"));
}
