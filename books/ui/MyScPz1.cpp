/*
 * Collects search conditions on one tab page and lists the matching voucher lines in a data grid
 * on a second one. btnQueryClick passes the fields on as text, keeps the resulting statement in
 * Condition, opens ListQuery with it and turns to the result page; sorting, line details and the
 * voucher view then work on that open query. ListSet records the account set the list was opened
 * for, because the set chosen on the first page can change while the list stays. The two pickers
 * exchange data through the Select2 and SelectKm2 variables, filled before their windows open and
 * read once they close.
 */
#include "books/ui/MyScPz1.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <vector>

#include "books/ui/DbGrid.h"
#include "books/ui/MyDspPz.h"
#include "core/IniDefaults.h"
#include "core/IniKeys.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/PickerQueries.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "vouchers/ui/LaterWindows.h"

// Names the window built last; the destructor resets it only if it still points at the window
// being destroyed, so closing an older one does not lose a newer one.
TfrmScPz1* frmScPz1 = nullptr;

using kit::q;
using kit::s;

namespace {

// A function, because the frame needs these settings as a base constructor argument, before the
// body of this class's constructor can run.
TOutputWindow::FrameParts pz1Parts() {
    TOutputWindow::FrameParts p;
    p.searchField = false;
    p.helpButton = false;
    return p;
}

const char* const kChooseSet = "请先选择一个账套！";

// A width of 0 or less leaves the size to the layout. The last argument picks one of two input
// modes: Chinese text for names and summaries, Latin only for numbers and amounts.
QLineEdit* field(QWidget* parent, const char* name, int width, bool chinese) {
    QLineEdit* e = kit::edit(parent, name, 0);
    if (width > 0) e->setFixedWidth(width);
    if (chinese)
        vcl::setChineseAllowed(e);
    else
        vcl::setLatinOnly(e);
    return e;
}

// Adding a widget to the box's layout also makes the box its parent. That is how the frame's own
// controls, such as cmbZT and edtY1, move onto the condition page. The stretch at the end keeps
// them together on the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch(1);
    return box;
}

}  // namespace

TfrmScPz1::TfrmScPz1(QWidget* owner) : TOutputWindow(pz1Parts(), owner) {
    frmScPz1 = this;
    setObjectName(QStringLiteral("frmScPz1"));
    setWindowTitle(QStringLiteral("凭证一览表"));
    // One label under two names: whatever the frame writes to lblBeginYM appears on the condition
    // page through lblJzYM.
    lblJzYM = lblBeginYM;
    lblJzYM->setObjectName(QStringLiteral("lblJzYM"));
    // The frame's grid, status and button panels are not this window's: its list is a
    // data grid on the result page and its buttons stand on the pages.
    for (QWidget* w : {static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(Panel1),
                       static_cast<QWidget*>(StringGrid1), static_cast<QWidget*>(Panel4),
                       static_cast<QWidget*>(Panel5)})
        w->hide();
    // The frame's buttons are reused. Adding them to the page layouts further down gives them a
    // new parent, so hiding the frame's panels does not hide them.
    btnPrint->setText(QStringLiteral("打印凭证"));
    btnToXLS->setObjectName(QStringLiteral("btnToXls"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);

    // ----- 查询条件 -----
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("    查询条件    "));
    auto* page1 = new QVBoxLayout(TabSheet1);
    auto* heading = kit::label(TabSheet1, "Panel2", QStringLiteral("请录入查询条件"));
    heading->setAlignment(Qt::AlignCenter);
    kit::titleFont(heading, 20);
    kit::paint(heading, kit::kPanelGrey);
    page1->addWidget(heading);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    edtPzh1 = field(TabSheet1, "edtPzh1", 60, false);
    edtPzh2 = field(TabSheet1, "edtPzh2", 60, false);
    edtZY = field(TabSheet1, "edtZY", 300, true);
    btnKM = kit::button(TabSheet1, "btnKM", QStringLiteral("..."));
    btnKM->setFixedWidth(28);
    edtKM = field(TabSheet1, "edtKM", 300, true);
    btnFZ = kit::button(TabSheet1, "btnFZ", QStringLiteral("..."));
    btnFZ->setFixedWidth(28);
    edtFZ = field(TabSheet1, "edtFZ", 300, true);
    edtJF1 = field(TabSheet1, "edtJF1", 110, false);
    edtJF2 = field(TabSheet1, "edtJF2", 110, false);
    edtDF1 = field(TabSheet1, "edtDF1", 110, false);
    edtDF2 = field(TabSheet1, "edtDF2", 110, false);
    rdoGrpZfkjzd = new TRadioGroup(QString(), TabSheet1);
    rdoGrpZfkjzd->setObjectName(QStringLiteral("rdoGrpZfkjzd"));
    rdoGrpZfkjzd->setItems(
        {QStringLiteral("全部"), QStringLiteral("仅财务分录"), QStringLiteral("仅预算分录")}, 3);
    rdoGrpZfkjzd->setItemIndex(0);
    rdoGrpZfkjzd->setMinimumHeight(34);
    rdoGrpZfkjzd->setFixedWidth(360);
    auto text = [this](const char* t) { return kit::label(TabSheet1, "", QString::fromUtf8(t)); };
    // The order of this table is the order of the rows on the form. The calls to row already build
    // the boxes and move the controls into them; the loop below only places the results.
    const std::pair<const char*, QWidget*> lines[] = {
        {"选择账套：", row(TabSheet1, {cmbZT, pnlZT_filter, lblJzYM})},
        {"时间区段：", row(TabSheet1, {edtY1, UpDownY1, text("年"), edtM1, UpDownM1, text("月  至"),
                                       edtM2, UpDownM2, text("月")})},
        {"凭证号：", row(TabSheet1, {edtPzh1, text("至"), edtPzh2})},
        {"摘要中含有：", row(TabSheet1, {edtZY})},
        {"会计科目名称中含有：", row(TabSheet1, {btnKM, edtKM})},
        {"辅助科目名称中含有：", row(TabSheet1, {btnFZ, edtFZ})},
        {"借方金额：", row(TabSheet1, {edtJF1, text(" 至"), edtJF2})},
        {"贷方金额：", row(TabSheet1, {edtDF1, text(" 至"), edtDF2})},
    };
    int r = 0;
    for (const auto& [caption, content] : lines) {
        QLabel* l = text(caption);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        kit::paint(l, kit::kInputGrey);
        form->addWidget(l, r, 0);
        form->addWidget(content, r, 1);
        ++r;
    }
    // The eight lines above took rows 0 to 7, so r is 8 here and the group stands beneath them in
    // the field column. A line added to the table moves it down by itself.
    form->addWidget(rdoGrpZfkjzd, r++, 1);
    form->setColumnMinimumWidth(0, 180);
    form->setColumnStretch(1, 1);
    page1->addLayout(form);
    page1->addStretch(1);
    btnQuery = kit::button(TabSheet1, "btnQuery", QStringLiteral("查询"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    page1->addLayout(buttons);

    // ----- 查询结果 -----
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("    查询结果    "));
    auto* page2 = new QVBoxLayout(TabSheet2);
    auto* hint = new QFrame(TabSheet2);
    hint->setObjectName(QStringLiteral("Panel6"));
    auto* hintLine = new QHBoxLayout(hint);
    hintLine->setContentsMargins(4, 2, 4, 2);
    hintLine->addWidget(
        kit::label(hint, "", QStringLiteral("　　○点击列头可排序，再次点击可反向排序")), 1);
    chkDspALL = new QCheckBox(QStringLiteral("显示数量或外币数据"), hint);
    chkDspALL->setObjectName(QStringLiteral("chkDspALL"));
    hintLine->addWidget(chkDspALL);
    page2->addWidget(hint);
    DBGrid1 = new TDBGrid(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid reports through plain callbacks and not signals, so each must be assigned before
    // the user can reach the grid.
    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    DBGrid1->onMouseUp = [this](Qt::MouseButton button) { DBGrid1MouseUp(button); };
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    // Takes the colour from the line the grid passes in, by its voucher number and by whether
    // IsAuto1 reads 是, so both fields have to be in the list query.
    DBGrid1->onRowColour = [](db::RecordSet& line) {
        return ToColor(VoucherRowColour(line.FieldByName("pzh").AsInteger(),
                                        line.AsString("IsAuto1") == "是"));
    };
    page2->addWidget(DBGrid1, 1);
    lblQT1 = kit::label(TabSheet2, "lblQT1", QString());
    page2->addWidget(lblQT1);
    Panel7 = kit::label(TabSheet2, "Panel7", QString());
    Panel7->setMinimumHeight(32);
    Panel7->setFrameShape(QFrame::Panel);
    auto* totals = new QHBoxLayout(Panel7);
    totals->setContentsMargins(4, 2, 4, 2);
    totals->addStretch(1);
    totals->addWidget(btnToXLS);
    page2->addWidget(Panel7);

    connect(UpDownM2, &TUpDown::mouseUp, this, &TfrmScPz1::UpDownM2MouseUp);
    resize(1018, 700);
    // Runs after both pages exist, as ResetWindow and AccountSetChosen use controls created above.
    FormCreate();
    // The keyboard starts on the set, above the pages of conditions.
    cmbZT->setFocus();
    setToolTip(QString::fromUtf8(kOutputWindowHint));
    DBGrid1->setToolTip(QString::fromUtf8(kLedgerGridHint));
    // Ticked before the first query, so SetupVoucherListColumns starts with the quantity columns
    // visible. With no list open yet, chkDspALLClick has nothing to do.
    chkDspALL->setChecked(true);
    kit::paint(heading, kit::kPanelGrey);
    kit::paint(Panel7, kit::kPanelGrey);
    PageControl1->setCurrentIndex(0);
    // Stays hidden until btnQueryClick has a valid statement, so the result page does not show an
    // empty grid before the first search.
    DBGrid1->hide();
}

TfrmScPz1::~TfrmScPz1() {
    FormClose();
    if (frmScPz1 == this) frmScPz1 = nullptr;
}

// ----- The condition fields' keys --------------------------------------------------------------

namespace {

// The filter gets the field's text and selection along with the key, since a key can be right at
// one place and wrong at another. The key is passed by reference, so a change made by the filter
// reaches the caller.
void amountKey(QLineEdit* field, char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(field);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, 2);
}

}  // namespace

// Voucher numbers take digits only, which can be judged from the key alone, so the field's text is
// not needed as it is for amounts.
void TfrmScPz1::edtPzh1KeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
void TfrmScPz1::edtPzh2KeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
void TfrmScPz1::edtJF1KeyPress(char32_t& key) { amountKey(edtJF1, key); }
void TfrmScPz1::edtJF2KeyPress(char32_t& key) { amountKey(edtJF2, key); }
void TfrmScPz1::edtDF1KeyPress(char32_t& key) { amountKey(edtDF1, key); }
void TfrmScPz1::edtDF2KeyPress(char32_t& key) { amountKey(edtDF2, key); }

// The year and the first month move as the frame's fields do; from the last month on the
// chain goes on through the conditions.
void TfrmScPz1::stepFrom(QLineEdit* field, int key) {
    // The order in which Enter and the arrow keys walk the conditions. edtKM and edtFZ are not in
    // it, so Enter in edtZY leads to edtJF1, and Up from edtJF1 leads back to edtZY.
    const std::vector<QLineEdit*> chain = {edtY1, edtM1,  edtM2,  edtPzh1, edtPzh2,
                                           edtZY, edtJF1, edtJF2, edtDF1,  edtDF2};
    const auto at = std::find(chain.begin(), chain.end(), field);
    if (at == chain.end()) return;
    // The end is tested before stepping, as the iterator after edtDF2 must not be read. Enter or
    // Down in that last field therefore leaves the focus where it is, and so does Up in edtY1.
    if ((key == vcl::VK_RETURN || key == vcl::VK_DOWN) && at + 1 != chain.end())
        (*(at + 1))->setFocus();
    if (key == vcl::VK_UP && at != chain.begin()) (*(at - 1))->setFocus();
}

void TfrmScPz1::edtM2KeyUp(int& key, vcl::ShiftState) { stepFrom(edtM2, key); }
void TfrmScPz1::edtPzh1KeyUp(int& key, vcl::ShiftState) { stepFrom(edtPzh1, key); }
void TfrmScPz1::edtPzh2KeyUp(int& key, vcl::ShiftState) { stepFrom(edtPzh2, key); }
void TfrmScPz1::edtZYKeyUp(int& key, vcl::ShiftState) { stepFrom(edtZY, key); }
void TfrmScPz1::edtJF1KeyUp(int& key, vcl::ShiftState) { stepFrom(edtJF1, key); }
void TfrmScPz1::edtJF2KeyUp(int& key, vcl::ShiftState) { stepFrom(edtJF2, key); }
void TfrmScPz1::edtDF1KeyUp(int& key, vcl::ShiftState) { stepFrom(edtDF1, key); }
void TfrmScPz1::edtDF2KeyUp(int& key, vcl::ShiftState) { stepFrom(edtDF2, key); }

void TfrmScPz1::UpDownM2MouseUp() {
    // Clicking the arrows changes the month without the field being left, so the check is run
    // here. If it fails, the keyboard goes to the field for the user to correct it.
    if (!edtM2Exit()) vcl::sendKeyboardTo(edtM2);
}

void TfrmScPz1::ResetWindow(Reset kind) {
    // Only creation sets the defaults; a later reset of another kind leaves the conditions the
    // user typed.
    if (kind != Reset::Create) return;
    // The months start at 0 to 12: the whole year.
    UpDownM1->setRange(0, 12);
    // The ranges come before the positions, so that 0 and 12 lie within the limits when they are
    // set.
    UpDownM2->setRange(0, 12);
    UpDownM1->setPosition(0);
    UpDownM2->setPosition(12);
    edtM1->setText(QStringLiteral("0"));
    edtM2->setText(QStringLiteral("12"));
    rdoGrpZfkjzd->setItemIndex(0);
    // Hidden until AccountSetChosen finds a set whose zdLX is 1.
    rdoGrpZfkjzd->hide();
}

void TfrmScPz1::AccountSetChosen() {
    // btnQueryClick reads this index even while the group is hidden, so an old choice must not
    // survive. If index 2 was chosen and a set with another zdLX follows, the group disappears and
    // the query uses 0.
    rdoGrpZfkjzd->setItemIndex(0);
    rdoGrpZfkjzd->setVisible(Set.zdLX == 1);
}

void TfrmScPz1::CloseWindowQueries() {
    // The grid lets go of the query before it is closed, so it does not draw from a closed one.
    DBGrid1->SetDataSet(nullptr);
    CloseDbQuery(ListQuery, true);
    // With no set recorded, a double-click and the export both return early instead of using a
    // list that is gone.
    ListSet = {};
    CloseDbQuery(Select2Query, true);
    CloseDbQuery(SelectKm2Query, true);
    SelectKm2Reload = true;
    // Both pickers are created without a parent, so no parent frees them. Deleting a null pointer
    // is allowed, which covers a picker that was never opened.
    delete frmSelect2;
    delete frmSelectKm2;
}

// Accepts 0 as well as the months 1 to 12, since 0 is the value the window starts with.
bool TfrmScPz1::edtM1Exit() { return CheckFloatText("起始月", s(edtM1->text()), 0, 12); }

// The end month is checked against the start month, so the result depends on both fields.
bool TfrmScPz1::edtM2Exit() { return CheckEndMonthField(s(edtM2->text()), s(edtM1->text())); }

// ----- Pickers ---------------------------------------------------------------------------------

void TfrmScPz1::btnKMClick() {
    if (!DataReady()) {
        ShowMsg(kChooseSet);
        return;
    }
    // The result of new is not kept: the window's constructor is relied on to set frmSelectKm2,
    // which is used a few lines below.
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    SelectKm2DbName = Set.dbName;
    SelectKm2SetName = Set.name;
    SelectKm2Where.clear();
    // Cleared before the window opens, so closing it without confirming counts as no choice. The
    // reload flag is set each time because the same window is reused and the account set may have
    // changed in between.
    SelectKm2OK = 0;
    SelectKm2Reload = true;
    frmSelectKm2->ShowModal();
    // A 确认 on an empty list leaves the query past its end: no account was chosen.
    const bool chosen = SelectKm2OK == 1 && SelectKm2Query && SelectKm2Query->Active() &&
                        SelectKm2Query->RecNo() > 0 && !SelectKm2Query->Eof();
    // Leaving the picker without a choice empties the field, which removes the account condition
    // instead of keeping the former one.
    edtKM->setText(chosen ? q(SelectKm2Query->AsString("mc")) : QString());
}

void TfrmScPz1::btnFZClick() {
    if (!DataReady()) {
        ShowMsg(kChooseSet);
        return;
    }
    if (!frmSelect2) new TfrmSelect2(nullptr);
    // This picker serves several callers, so the whole description of the list is written anew
    // each time: the statement, the fields to search by, and blanks for what this list does not
    // use. Leaving one out would let another caller's value through.
    Select2Caller = "other";
    Select2DbName = Set.dbName;
    Select2Sql = AuxPickerAllSql();
    Select2Param1.clear();
    Select2Param2.clear();
    Select2CodeField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField = "bh1";
    Select2OK = 0;
    // Closes the result of an earlier call, so the check after the window cannot take a row from a
    // previous list.
    CloseDbQuery(Select2Query, true);
    frmSelect2->ShowModal();
    const bool chosen =
        Select2OK == 1 && Select2Query && Select2Query->Active() && Select2Query->RecNo() > 0;
    edtFZ->setText(chosen ? q(Select2Query->AsString("mc")) : QString());
}

// ----- The list ----------------------------------------------------------------------------------

void TfrmScPz1::btnQueryClick() {
    if (!DataReady()) {
        ShowMsg("请先选择账套！");
        return;
    }
    // The fields are passed on as typed; turning them into conditions, or rejecting them, is left
    // to BuildVoucherListStatement.
    VoucherListFields f;
    f.year = s(edtY1->text());
    f.month1 = s(edtM1->text());
    f.month2 = s(edtM2->text());
    f.number1 = s(edtPzh1->text());
    f.number2 = s(edtPzh2->text());
    f.summary = s(edtZY->text());
    f.account = s(edtKM->text());
    f.aux = s(edtFZ->text());
    f.debit1 = s(edtJF1->text());
    f.debit2 = s(edtJF2->text());
    f.credit1 = s(edtDF1->text());
    f.credit2 = s(edtDF2->text());
    f.zdLX = Set.zdLX;
    f.lineKind = rdoGrpZfkjzd->itemIndex();
    // Read again for each query, so a changed order setting applies from the next search without
    // reopening the window.
    const std::string pzOrder =
        IniReadSetting(GetIniFileName(), {ini::runparams::Section, ini::runparams::PZOrder});
    const std::optional<VoucherListStatement> st = BuildVoucherListStatement(f, pzOrder);
    // No statement means the conditions were not accepted. The earlier Condition and the list on
    // the result page remain as they were.
    if (!st) return;
    // Kept in a member because OpenVoucherList takes no arguments and reads it from there.
    Condition = *st;
    DBGrid1->show();
    if (!OpenVoucherList()) return;
    const VoucherListTotals totals = SumVoucherList(*ListQuery);
    Panel7->setText(q(VoucherListTotalsCaption(totals)));
    DBGrid1->Refresh();
    // Reached only after the list has opened; after a failure the user stays with the conditions.
    PageControl1->setCurrentIndex(1);
}

bool TfrmScPz1::OpenVoucherList() {
    if (!DataReady()) return false;
    // The leading :: selects the free function. Without it the name would find this member, which
    // takes no arguments, and the call would not compile.
    const bool opened = ::OpenVoucherList(ListQuery, Set.dbName, Condition);
    // Done even after a failure, so the grid follows the current state of ListQuery and not an
    // earlier one. ListSet is emptied in that case, which also stops the voucher view and the
    // export.
    DBGrid1->SetDataSet(ListQuery);
    ListSet = opened ? Set : ChosenAccountSet{};
    if (!opened) return false;
    SetupVoucherListColumns();
    return true;
}

void TfrmScPz1::SetupVoucherListColumns() {
    // The columns are rebuilt for each list because their width depends on the set's zdLX. Without
    // clearing first, a second query would append them again.
    DBGrid1->ClearColumns();
    for (const VoucherListColumn& c : kVoucherListLayout) {
        TDBGrid::Column col;
        col.field = c.field;
        col.title = QString::fromUtf8(c.title);
        col.width = VoucherListColumnWidth(c, Set.zdLX);
        col.visible = VoucherListColumnVisible(c, chkDspALL->isChecked());
        col.align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        DBGrid1->AddColumn(col);
    }
    DBGrid1->SetRowHeights(30, 30);
}

void TfrmScPz1::chkDspALLClick() {
    if (!ListQuery || !ListQuery->Active() || ListQuery->IsEmpty() ||
        DBGrid1->ColumnCount() < kVoucherListColumns)
        return;
    // Columns 14 to 17 are the same four that DBGrid1MouseUp gives new titles, and the column
    // count test above keeps these indexes valid. A tick changed while the list is empty is not
    // lost: SetupVoucherListColumns reads the box at the next query.
    for (int c = 14; c <= 17; ++c) DBGrid1->SetColumnVisible(c, chkDspALL->isChecked());
    DBGrid1->SetRowHeights(30, 30);
}

void TfrmScPz1::DBGrid1TitleClick(int column) {
    if (!ListQuery || !ListQuery->Active() || column < 0 || column >= DBGrid1->ColumnCount())
        return;
    const std::string field = DBGrid1->ColumnAt(column).field;
    // The current sort text is passed in with the field, which lets a second click on the same
    // heading reverse the order, as the hint on the page promises.
    ListQuery->SetSort(NextSortText(ListQuery->Sort(), field));
    DBGrid1->Refresh();
}

void TfrmScPz1::DBGrid1MouseUp(Qt::MouseButton button) {
    if (!ListQuery || !ListQuery->Active() || ListQuery->IsEmpty()) return;
    // Any mouse button updates the line details and the four quantity titles, since both depend on
    // the current line. The loop puts titles 0 to 3 on columns 14 to 17.
    lblQT1->setText(q(JournalLineInfo(*ListQuery)));
    const std::array<const char*, 4> titles = QuantityTitles(*ListQuery);
    if (DBGrid1->ColumnCount() >= kVoucherListColumns)
        for (int i = 0; i < 4; ++i) DBGrid1->SetColumnTitle(14 + i, QString::fromUtf8(titles[i]));
    DBGrid1->SetRowHeights(30, 30);
    // Only the right button goes on to hand over the text of the current cell.
    if (button != Qt::RightButton) return;
    RightClickText(gbk::trim(s(DBGrid1->CurrentCellText())));
}

void TfrmScPz1::DBGrid1DblClick() {
    if (!ListQuery || !ListQuery->Active() || ListQuery->IsEmpty() || !ListSet.IsOpen()) return;
    const std::string year = gbk::trim(ListQuery->AsString("year"));
    const std::string month = gbk::trim(ListQuery->AsString("month"));
    const std::string number = gbk::trim(ListQuery->AsString("pzh"));
    if (year.empty() || month.empty() || number.empty()) return;
    // Uses ListSet and not Set: if the list was opened for one set and another has been chosen
    // since, the voucher still comes from the set the line belongs to.
    ShowVoucherView(this, ListSet.name, ListSet.dbName, year, month, number);
    DBGrid1->SetRowHeights(30, 30);
}

// ----- Print and export ------------------------------------------------------------------------

void TfrmScPz1::btnPrintClick() {
    if (!DataReady()) {
        ShowMsg(kChooseSet);
        return;
    }
    // The settings window is made once and shown again on later calls, so the request below has to
    // be filled in afresh each time.
    if (!printSettings_)
        printSettings_ = CreateLaterWindow(QStringLiteral("TfrmPrintSet2"),
                                           QStringLiteral("凭证打印设置"), this);
    // Null when the window created is of another type. It is then still shown, but it receives no
    // request and nothing is printed.
    auto* print = dynamic_cast<VoucherPrintWindow*>(printSettings_.data());
    if (print) {
        VoucherPrintRequest r;
        r.zdLX = Set.zdLX;
        r.dbName = Set.dbName;
        r.unitName = Set.unitName;
        r.setName = Set.name;
        r.year = s(edtY1->text());
        // Only the first month is handed over; the end month of the conditions plays no part in
        // printing.
        r.month = s(edtM1->text());
        r.firstNumber = s(edtPzh1->text());
        r.lastNumber = s(edtPzh2->text());
        print->SetPrintRequest(r);
    }
    ShowWindowModal(printSettings_);
    // The window may have been destroyed while it was open, and print would then point at nothing
    // valid, so printSettings_ is tested again before print is used.
    if (print && printSettings_ && print->PrintAction() == 2) {
        print->PrintVouchers(2);
        print->CloseVoucherPrintData();
    }
}

void TfrmScPz1::btnToXLSClick() {
    if (!DataReady() || !ListSet.IsOpen()) return;
    // The file is named after the set the list was opened for, which can differ from the one
    // chosen now.
    ExportDbGridToXls(*DBGrid1, VoucherListExportName(ListSet.name));
}
