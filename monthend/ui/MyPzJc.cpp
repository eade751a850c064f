/*
 * Lets the user tick account sets, choose a year and a span of months, and run the data check on
 * them. The constructor builds the widgets, then an AccountSetSelector working on CheckSetQuery
 * has FillCheckSetList load three parallel lists, in which a row number stands for the same set.
 * Ticking a row copies that set's bookkeeping year and month into the fields; filling_ silences
 * this while code sets the ticks itself. btnStartClick turns ticks and fields into a
 * DataCheckRequest and calls RunDataCheck, which reports back through WindowHost. Until it
 * returns, running_ blocks closing and a second start.
 */
#include "monthend/ui/MyPzJc.h"

#include <QtCore/QDate>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "core/MyCommFrms.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "monthend/datacheck/DataCheck.h"
#include "monthend/ui/MyPzJc_params.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyCalc.h"

TfrmPzJc* frmPzJc = nullptr;
// Set only while btnSetClick has the options dialog open, and null otherwise, so FormClose can
// delete it without asking.
TfrmPzJc_params* frmPzJc_params = nullptr;
DbQuery CheckSetQuery;

using kit::q;
using kit::s;

namespace {

// Filters key presses only: the handler gets the key by reference and FilterKeyByKind works on it
// in place. Length and range are tested later, when the field is left.
void digitsOnly(QLineEdit* field) {
    vcl::setLatinOnly(field);
    vcl::setOnKeyPress(field, [](char32_t& key) { FilterKeyByKind(CharClass::Digits, key); });
}

QLabel* heading(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = kit::label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(24);
    kit::paint(l, kit::kPanelGrey);
    return l;
}

// The window as the check sees it.
class WindowHost : public DataCheckHost {
public:
    explicit WindowHost(TfrmPzJc& w) : w_(w) {}
    void LogLine(const std::string& line) override { w_.Memo1->appendPlainText(q(line)); }
    // The repaint draws the emptied log at once. The run holds the window's thread, so an ordinary
    // update would wait until events are next processed.
    void ClearLog() override {
        w_.Memo1->clear();
        w_.Memo1->repaint();
    }
    void StageLabel(const std::string& text) override {
        w_.lblPrg2->setText(q(text));
        w_.lblPrg2->repaint();
    }
    void InnerRange(int max) override {
        // A stage with nothing to count passes 0; the range then becomes 0..1 rather than an empty
        // one. The value goes back to 0 because the same bar serves one stage after another.
        w_.prgBar2->setRange(0, std::max(max, 1));
        w_.prgBar2->setStep(1);
        w_.prgBar2->setValue(0);
    }
    void InnerStep() override { w_.prgBar2->stepIt(); }
    // Fills the bar whatever number of steps was counted, so a stage that ends early still shows
    // as complete.
    void InnerFull() override { w_.prgBar2->setValue(w_.prgBar2->maximum()); }
    // The bars show once the run is past its refusals.
    void OuterRange(int max) override {
        // The constructor hides these four. Nothing hides them again after a run, so they stay in
        // view with their last values.
        for (QWidget* w : {static_cast<QWidget*>(w_.lblPrg1), static_cast<QWidget*>(w_.prgBar1),
                           static_cast<QWidget*>(w_.lblPrg2), static_cast<QWidget*>(w_.prgBar2)})
            w->show();
        w_.prgBar1->setRange(0, std::max(max, 1));
        w_.prgBar1->setStep(1);
        w_.prgBar1->setValue(0);
    }
    void OuterStep() override {
        w_.prgBar1->stepIt();
        w_.repaint();
    }
    // Lets the window redraw and take input in the middle of a run. Clicks and close requests can
    // therefore arrive while RunDataCheck is still on the stack, which is why running_ and the
    // disabled controls are needed. In demo mode no events are processed.
    void Yield() override {
        w_.repaint();
        if (!DataCheckDemoMode) QApplication::processEvents();
    }

private:
    TfrmPzJc& w_;
};

}  // namespace

TfrmPzJc::TfrmPzJc(QWidget* owner) : QDialog(owner) {
    frmPzJc = this;
    setObjectName(QStringLiteral("frmPzJc"));
    // Named as the launcher names it: opened without an owner, the window has an entry of
    // its own in the desktop's task list, which a blank title leaves nameless.
    setWindowTitle(QStringLiteral("凭证检查"));
    kit::designFont(this, 15);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("数据检查"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* body = new QHBoxLayout;
    auto* left = new QGridLayout;
    auto* setHeading = new QHBoxLayout;
    pnlZT = heading(this, "pnlZT", QStringLiteral("选择账套"));
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    kit::paint(pnlZT_filter, kit::kPanelGrey);
    setHeading->addWidget(pnlZT, 1);
    setHeading->addWidget(pnlZT_filter);
    Panel1 = heading(this, "Panel1", QStringLiteral("启用年月"));
    Panel6 = heading(this, "Panel6", QStringLiteral("记账年月"));
    chkLst = new vcl::TCheckListBox(this);
    chkLst->setObjectName(QStringLiteral("chkLst"));
    lstYM0 = new vcl::TListBox(this);
    lstYM0->setObjectName(QStringLiteral("lstYM0"));
    lstYM1 = new vcl::TListBox(this);
    lstYM1->setObjectName(QStringLiteral("lstYM1"));
    // Both month lists take the tick list's font so that their rows can line up with it;
    // showChosenRow copies the scroll position across as a bare number.
    for (QListWidget* l : {lstYM0, lstYM1}) {
        l->setFixedWidth(80);
        l->setFont(chkLst->font());
    }
    left->addLayout(setHeading, 0, 0);
    left->addWidget(Panel1, 0, 1);
    left->addWidget(Panel6, 0, 2);
    left->addWidget(chkLst, 1, 0);
    left->addWidget(lstYM0, 1, 1);
    left->addWidget(lstYM1, 1, 2);
    auto* tickButtons = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNot = kit::button(this, "btnALLNot", QStringLiteral("全不选"));
    tickButtons->addWidget(btnALLYes);
    tickButtons->addWidget(btnALLNot);
    tickButtons->addStretch();
    left->addLayout(tickButtons, 2, 0, 1, 3);
    left->setColumnStretch(0, 1);
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    Panel2 = heading(this, "Panel2", QStringLiteral("请输入要检查的年、月"));
    btnSet = kit::button(this, "btnSet", QStringLiteral("设置、查看检查内容"));
    top->addWidget(Panel2, 1);
    top->addWidget(btnSet);
    right->addLayout(top);
    auto* ym = new QHBoxLayout;
    edtY = kit::edit(this, "edtY", 4);
    edtM1 = kit::edit(this, "edtM1", 2);
    edtM2 = kit::edit(this, "edtM2", 2);
    UpDownY = new TUpDown(this);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownM1 = new TUpDown(this);
    UpDownM1->setObjectName(QStringLiteral("UpDownM1"));
    UpDownM2 = new TUpDown(this);
    UpDownM2->setObjectName(QStringLiteral("UpDownM2"));
    edtY->setFixedWidth(56);
    edtM1->setFixedWidth(32);
    edtM2->setFixedWidth(32);
    ym->addStretch();
    ym->addWidget(edtY);
    ym->addWidget(UpDownY);
    ym->addWidget(new QLabel(QStringLiteral("年"), this));
    ym->addWidget(edtM1);
    ym->addWidget(UpDownM1);
    ym->addWidget(new QLabel(QStringLiteral("月　至"), this));
    ym->addWidget(edtM2);
    ym->addWidget(UpDownM2);
    ym->addWidget(new QLabel(QStringLiteral("月"), this));
    ym->addStretch();
    right->addLayout(ym);
    Panel4 = heading(this, "Panel4", QString());
    // heading() gives a minimum height of 24; lowering it to 4 lets this empty heading shrink to a
    // thin strip between the fields and the option below.
    Panel4->setMinimumHeight(4);
    right->addWidget(Panel4);
    chkSortPzh = new QCheckBox(QStringLiteral("若有空号凭证，则后续的凭证自动前移"), this);
    chkSortPzh->setObjectName(QStringLiteral("chkSortPzh"));
    right->addWidget(chkSortPzh);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(vcl::designFont(QStringLiteral("宋体"), 15));
    right->addWidget(Memo1, 1);
    auto* progress = new QGridLayout;
    lblPrg1 = kit::label(this, "lblPrg1", QStringLiteral("总进程"));
    prgBar1 = new vcl::TProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    lblPrg2 = kit::label(this, "lblPrg2", QStringLiteral("分进程"));
    lblPrg2->setMinimumWidth(100);
    prgBar2 = new vcl::TProgressBar(this);
    prgBar2->setObjectName(QStringLiteral("prgBar2"));
    progress->addWidget(lblPrg1, 0, 0);
    progress->addWidget(prgBar1, 0, 1);
    progress->addWidget(lblPrg2, 1, 0);
    progress->addWidget(prgBar2, 1, 1);
    right->addLayout(progress);
    auto* buttons = new QHBoxLayout;
    btnStart = kit::button(this, "btnStart", QStringLiteral("开始"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnClose);
    for (QPushButton* b : {btnStart, btnClose}) b->setMinimumSize(105, 36);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);
    body->addLayout(right, 3);
    root->addLayout(body, 1);
    resize(1010, 666);

    // The notes and the run's log stand between the options and 开始; Tab goes from the options
    // to 开始 and reaches the log last.
    vcl::tabSequence({btnClose, Memo1});
    vcl::connectHandlers(this);
    // itemChanged fires for any change to an item, its data and text included, so ticks set by
    // code and unticking are filtered out here. The row is made current first because
    // chkLstClickCheck works on the chosen row, and a tick box can be clicked on another one.
    connect(chkLst, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_ || !item || item->checkState() != Qt::Checked) return;
        chkLst->setCurrentItem(item);
        chkLstClickCheck();
    });
    for (QLineEdit* e : {edtY, edtM1, edtM2}) digitsOnly(e);
    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM1, [this] { return CheckFloatText("起始月", s(edtM1->text()), 1, 12); });
    // The end month may not lie before the start month: with 7 in edtM1 the range is 7..12. If
    // edtM1 holds no usable month (empty gives 0, or say 13), the lower bound falls back to 1, so
    // the end month can still be judged by itself.
    vcl::setExitCheck(edtM2, [this] {
        const int from = edtM1->text().toInt();
        return CheckFloatText("终止月", s(edtM2->text()), from >= 1 && from <= 12 ? from : 1, 12);
    });
    // FormKeyDown sets its key to 0 when it has used it; the lambda turns that into true, meaning
    // the key was handled here.
    kit::keyPreview(this, [this](int key, vcl::ShiftState shift) {
        FormKeyDown(key, shift);
        return key == 0;
    });
    // QDialog emits finished on accept and reject alike, so the query is closed however the dialog
    // ends. The destructor covers a window destroyed without finishing.
    connect(this, &QDialog::finished, this, &TfrmPzJc::FormClose);
    connect(UpDownM2, &TUpDown::mouseUp, this, &TfrmPzJc::UpDownM2MouseUp);

    // FormCreate.
    ActivateFirstLayout();
    // A tooltip breaks its lines at line feeds only.
    setToolTip(QStringLiteral(
        "[无汉字输入法时]按等号调出计算器\n\n双击本界面标题[数据检查]两侧的空白处，\n"
        "    可将检查结果复制到剪贴板"));
    for (QWidget* w : {static_cast<QWidget*>(lblPrg1), static_cast<QWidget*>(prgBar1),
                       static_cast<QWidget*>(lblPrg2), static_cast<QWidget*>(prgBar2)})
        w->hide();
    const QDate today = QDate::currentDate();
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    // Both months start at the current one, so in May the span is 5 to 5. Choosing a set replaces
    // this with January up to that set's bookkeeping month.
    for (TUpDown* u : {UpDownM1, UpDownM2}) {
        u->setAssociate(u == UpDownM1 ? edtM1 : edtM2);
        u->setRange(1, 12);
        u->setPosition(today.month());
    }
    Selector = std::make_unique<AccountSetSelector>(this, chkLst, pnlZT_filter, CheckSetQuery);
    Selector->setParallelLists(lstYM0, lstYM1);
    Selector->setSearchTopFrom(pnlZT);
    // The callbacks and parallel lists are set before Fill, so that the first fill already reaches
    // FillCheckSetList. The count in the heading is read after it, once the query has its rows.
    Selector->onFilled = [this] { FillCheckSetList(); };
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>&) { showChosenRow(); };
    Selector->Fill(false);
    pnlZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(accountSetCount()));
    kit::setLines(Memo1, DataCheckIntroLines());
    FitFormToScreen(this);
}

// The global is cleared only if it still points here, since a window built later will have put
// itself there.
TfrmPzJc::~TfrmPzJc() {
    FormClose();
    if (frmPzJc == this) frmPzJc = nullptr;
}

// Gives 0 when the query is missing or not open, so the heading can be built in either state.
int TfrmPzJc::accountSetCount() const {
    return CheckSetQuery && CheckSetQuery->Active() ? CheckSetQuery->RecordCount() : 0;
}

// Adds one row to each list per record, which keeps row i the same set in all three; selectRow and
// chkLstClickCheck rely on that. Year and month are joined with a dot, for example 2023 and 8 give
// "2023.8", and chkLstClickCheck splits the text at that dot again. With no open query the lists
// end up empty.
void TfrmPzJc::FillCheckSetList() {
    filling_ = true;
    chkLst->clear();
    lstYM0->clear();
    lstYM1->clear();
    if (CheckSetQuery && CheckSetQuery->Active()) {
        db::RecordSet& rs = *CheckSetQuery;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            QListWidgetItem* item = chkLst->addCheckItem(q(rs.AsString("mc")));
            // The id, not the row number, ties the item to its record; btnStartClick looks the set
            // up by it. setData also fires itemChanged, one reason filling_ is on here.
            item->setData(Qt::UserRole, qlonglong(rs.FieldByName("id").AsInteger()));
            lstYM0->addItem(q(rs.AsString("beginYear") + "." + rs.AsString("beginMonth")));
            lstYM1->addItem(q(rs.AsString("jzYear") + "." + rs.AsString("jzMonth")));
        }
    }
    filling_ = false;
}

void TfrmPzJc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window reappears. The flag keeps a later one from
    // choosing a set again and overwriting the year and months, and it is set before the call so
    // that a nested show event cannot repeat it.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TfrmPzJc::FormShow() {
    // The search button appears from five sets on; with four or fewer it is hidden.
    pnlZT_filter->setVisible(chkLst->count() >= 5);
    const int row = Selector->ChooseOnShow(DefaultSetPosition::Any, !DataCheckDemoMode);
    if (row < 0) return;
    // The tick is set with the handler silenced and the fields are then filled by a direct call.
    // That way they are filled once, and also when the row was already ticked and no itemChanged
    // would come.
    filling_ = true;
    chkLst->setChecked(row, true);
    filling_ = false;
    chkLstClickCheck();
}

// Can run twice for one window, on finished and again from the destructor. The options pointer is
// nulled after the delete, so the second pass deletes nothing.
void TfrmPzJc::FormClose() {
    CloseDbQuery(CheckSetQuery, true);
    delete frmPzJc_params;
    frmPzJc_params = nullptr;
}

void TfrmPzJc::btnCloseClick() { close(); }

// Refuses to close during a run: RunDataCheck is still working through a host that refers to this
// window.
void TfrmPzJc::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject() without a close event, so the running check has to be
// made here as well.
void TfrmPzJc::reject() {
    if (!running_) QDialog::reject();
}

// Qt passes a double-click up to the parent when the widget under the mouse does not take it, so
// one on the empty space of the window arrives here.
void TfrmPzJc::mouseDoubleClickEvent(QMouseEvent* event) {
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

void TfrmPzJc::FormDblClick() {
    IsImeActive(0);
    CopyCellToClipboard(s(Memo1->toPlainText()), false);
    ShowMsg(
        "已将检查结果复制到剪贴板，可粘贴到需要的位置。\r\r若粘贴后为乱码，须先打开汉字输入法，\r"
        "再双击本界面标题[数据检查]两侧的空白处，再次复制！");
}

void TfrmPzJc::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_OEM_PLUS) return;
    // Zero marks the key as used; the key preview in the constructor tests for it.
    key = 0;
    ShowViewingCalculator(this);
}

// Moves all three lists to the same row. A row of -1, meaning nothing chosen, is skipped, because
// setCurrentRow(-1) would clear the current row instead of leaving it.
void TfrmPzJc::selectRow(int row) {
    for (QListWidget* l : {static_cast<QListWidget*>(chkLst), lstYM0, lstYM1})
        if (row >= 0 && row < l->count()) l->setCurrentRow(row);
}

// Goes through the selector rather than straight to selectRow; showChosenRow is hooked to its
// onChosen callback.
void TfrmPzJc::chkLstClick() { Selector->ItemChosen(); }

void TfrmPzJc::showChosenRow() {
    const int top = chkLst->verticalScrollBar()->value();
    lstYM0->verticalScrollBar()->setValue(top);
    lstYM1->verticalScrollBar()->setValue(top);
    selectRow(vcl::chosenRow(chkLst));
}

void TfrmPzJc::lstYM0Click() { selectRow(vcl::chosenRow(lstYM0)); }
void TfrmPzJc::lstYM1Click() { selectRow(vcl::chosenRow(lstYM1)); }

// Fills the fields from the chosen row's bookkeeping month: "2023.8" has its dot at index 4,
// giving year 2023 and months 1 to 8. The fields keep their values if no row is chosen, the row is
// not ticked, or its text has no dot.
void TfrmPzJc::chkLstClickCheck() {
    const int row = vcl::chosenRow(chkLst);
    if (row < 0 || !chkLst->checked(row) || row >= lstYM1->count()) return;
    const QString ym = lstYM1->item(row)->text();
    const int dot = ym.indexOf('.');
    if (dot < 0) return;
    edtY->setText(ym.left(dot));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(ym.mid(dot + 1));
}

void TfrmPzJc::btnALLYesClick() {
    // Without the flag each newly ticked row would run the itemChanged handler and overwrite the
    // year and months, leaving those of the last one.
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, true);
    filling_ = false;
}

void TfrmPzJc::btnALLNotClick() {
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, false);
    filling_ = false;
}

void TfrmPzJc::pnlZT_filterClick() {
    Selector->Search(false, false);
    chkLst->setFocus();
}

void TfrmPzJc::edtYEnter() { ActivateFirstLayout(); }
void TfrmPzJc::edtM1Enter() { ActivateFirstLayout(); }
void TfrmPzJc::edtM2Enter() { ActivateFirstLayout(); }

// Enter or Down leads from the year through the two months to btnStart, and Up leads back. Up does
// nothing here, as the year is first in the chain.
void TfrmPzJc::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM1->setFocus();
}

void TfrmPzJc::edtM1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM2->setFocus();
    if (key == vcl::VK_UP) edtY->setFocus();
}

void TfrmPzJc::edtM2KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtM1->setFocus();
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) btnStart->setFocus();
}

void TfrmPzJc::edtYExit() {
    if (!CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1")) edtY->setFocus();
}

void TfrmPzJc::edtM1Exit() {
    if (!CheckFloatText("起始月", s(edtM1->text()), 1, 12)) edtM1->setFocus();
}

// Uses the same bounds as the exit check set in the constructor, so a change to one has to be made
// in the other. It also serves UpDownM2MouseUp, where the field has not been left.
void TfrmPzJc::edtM2Exit() {
    const int from = edtM1->text().toInt();
    if (!CheckFloatText("终止月", s(edtM2->text()), from >= 1 && from <= 12 ? from : 1, 12))
        edtM2->setFocus();
}

// The arrows step the month without the field being left, so its check runs when the
// mouse is let go.
void TfrmPzJc::UpDownM2MouseUp() { edtM2Exit(); }

void TfrmPzJc::btnSetClick() {
    // The dialog is built anew for each opening, so it shows the options as stored and forgets
    // ticks that were not saved.
    if (!frmPzJc_params) frmPzJc_params = new TfrmPzJc_params(this);
    frmPzJc_params->exec();
    delete frmPzJc_params;
    frmPzJc_params = nullptr;
}

// Memo1 is not in the list, so the log can still be scrolled and copied from during a run.
void TfrmPzJc::setRunning(bool on) {
    running_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnStart, btnClose, btnSet, btnALLYes, btnALLNot, pnlZT_filter, chkLst, lstYM0, lstYM1,
             edtY, edtM1, edtM2, UpDownY, UpDownM1, UpDownM2, chkSortPzh})
        w->setEnabled(!on);
}

void TfrmPzJc::btnStartClick() {
    if (running_) return;
    // Focus moves to the log before setRunning disables btnStart; Qt would otherwise pass the
    // focus of the disabled button to some other widget.
    if (!DataCheckDemoMode) Memo1->setFocus();
    DataCheckRequest request;
    for (int i = 0; i < chkLst->count(); ++i) {
        if (!chkLst->checked(i)) continue;
        const int64_t id = chkLst->item(i)->data(Qt::UserRole).toLongLong();
        if (!CheckSetQuery || !CheckSetQuery->Active()) break;
        db::RecordSet& rs = *CheckSetQuery;
        // AccountSetFromQuery is given the record set while it stands on the matching record, so
        // it has to be called inside the scan. Sets enter the request in list order.
        for (rs.First(); !rs.Eof(); rs.Next())
            if (rs.FieldByName("id").AsInteger() == id)
                request.sets.push_back(AccountSetFromQuery(rs));
    }
    request.yearText = s(edtY->text());
    request.monthFromText = s(edtM1->text());
    request.monthToText = s(edtM2->text());
    request.sortPzh = chkSortPzh->isChecked();
    // The host lives on the stack and holds a reference to this window; it is valid just for the
    // synchronous call below.
    WindowHost host(*this);
    setRunning(true);
    DataCheckField refused = DataCheckField::None;
    const DataCheckResult result = RunDataCheck(request, host, &refused);
    // The controls must be enabled again before the keyboard is sent to a field, as Qt gives no
    // focus to a disabled widget.
    setRunning(false);
    if (DataCheckDemoMode) return;
    if (result == DataCheckResult::Done) Memo1->setFocus();
    // The keyboard goes to the field the message names, as when that field is left wrong.
    if (QLineEdit* field = refused == DataCheckField::Year        ? edtY
                           : refused == DataCheckField::MonthFrom ? edtM1
                           : refused == DataCheckField::MonthTo   ? edtM2
                                                                  : nullptr)
        vcl::sendKeyboardTo(field);
}
