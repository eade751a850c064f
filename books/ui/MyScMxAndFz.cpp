/*
 * Shows ledgers in one grid, driven by two check lists: clicking an account in the upper list
 * opens its ledger, and an account whose attribute is above zero also fills the lower list, where
 * a click opens the ledger of that account and subject. Both clicks store the pick in the Current
 * fields, open LedgerQuery for the period, set LedgerQueryKind and then call fillGrid, which reads
 * all of these. The lower list depends on the stored account, so an account click has to come
 * first. A ticked row is meant for printing and loads nothing when clicked. ResetWindow brings
 * lists, grid and stored pick back to empty.
 */
#include "books/ui/MyScMxAndFz.h"

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "books/LedgerPrint.h"
#include "books/ui/LedgerGrid.h"
#include "books/ui/LedgerPrintEntry.h"
#include "books/ui/MyDspPz.h"
#include "core/MyPeriods.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyHelp.h"

// Points at the window built last, and is null once that window is gone: the destructor clears it
// only when it still names the window being destroyed.
TfrmScMxAndFz* frmScMxAndFz = nullptr;

using kit::q;
using kit::s;

namespace {

// Widths for the amount layout only. setupGrid passes them along with the larger count
// kQuantityLayoutCols; the columns beyond these are shown or hidden by the click handlers.
// chkLockToZYClick holds its own 30 and 40 for the Day and Fjs columns and runs after these are
// applied, so a change to those two widths has to be made in both places.
const int kGridWidths[kAmountLayoutCols] = {28, 40, 30, 30, 40, 40, 185, 100, 100, 100};

// Builds the header block that stands above each list: caption, use choice, filter field and
// button. The controls come back through the reference parameters, so one function can fill two
// sets of members, and the object names are passed in to keep the two sets apart.
QFrame* listPanel(QWidget* parent, const char* name, const QString& caption, TRadioGroup*& use,
                  const char* useName, QLineEdit*& filter, const char* filterName,
                  QPushButton*& button, const char* buttonName) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(kit::label(panel, "", caption));
    use = new TRadioGroup(QString(), panel);
    use->setObjectName(QString::fromLatin1(useName));
    // The order carries meaning: fillAccountList and fillAuxList cast the chosen index straight to
    // SubjectUse, so moving an entry here would load a different set of codes under its caption.
    use->setItems({QStringLiteral("全部"), QStringLiteral("曾经用过"), QStringLiteral("本年用过")},
                  3);
    use->setMinimumHeight(34);
    v->addWidget(use);
    auto* h = new QHBoxLayout;
    filter = kit::edit(panel, filterName, 0);
    vcl::setChineseAllowed(filter);
    button = kit::button(panel, buttonName, QStringLiteral("过滤"));
    h->addWidget(filter, 1);
    h->addWidget(button);
    v->addLayout(h);
    return panel;
}

// The tooltip states the rule that both click handlers keep: a row that is ticked returns early,
// and only an unticked one opens its ledger.
vcl::TCheckListBox* checkList(QWidget* parent, const char* name) {
    auto* list = new vcl::TCheckListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(QStringLiteral("点击且不打勾，才会显示账簿内容。"));
    return list;
}

}  // namespace

// Arranges the frame's own widgets, such as StringGrid1, Panel1 and Panel4, together with the ones
// made here. The constructor ends with FormCreate, after the controls that ResetWindow and the
// handlers touch have been created.
TfrmScMxAndFz::TfrmScMxAndFz(QWidget* owner) : TOutputWindow(FrameParts{}, owner) {
    frmScMxAndFz = this;
    setObjectName(QStringLiteral("frmScMxAndFz"));
    lblTitle->setText(QStringLiteral("明细分类账"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);

    chkDspYJLJ = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), Panel1);
    chkDspYJLJ->setObjectName(QStringLiteral("chkDspYJLJ"));
    chkDspSLWB = new QCheckBox(QStringLiteral("显示数量或外币信息"), Panel1);
    chkDspSLWB->setObjectName(QStringLiteral("chkDspSLWB"));
    LayOutPanel1({chkDspYJLJ, chkDspSLWB});
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    Panel2 = listPanel(this, "Panel2", QStringLiteral("会计科目"), rdoGrpKjkmUse, "rdoGrpKjkmUse",
                       edtFilter_Kjkm, "edtFilter_Kjkm", btnFilter_Kjkm, "btnFilter_Kjkm");
    chkLstKjdm = checkList(this, "chkLstKjdm");
    chkLstKjdm->setIconSize(QSize(AttributeIcons::kSize, AttributeIcons::kSize));
    Panel6 = listPanel(this, "Panel6", QStringLiteral("辅助科目"), rdoGrpFzkmUse, "rdoGrpFzkmUse",
                       edtFilter_Fzkm, "edtFilter_Fzkm", btnFilter_Fzkm, "btnFilter_Fzkm");
    chkLstFzdm = checkList(this, "chkLstFzdm");
    left->addWidget(Panel2);
    left->addWidget(chkLstKjdm, 1);
    left->addWidget(Panel6);
    left->addWidget(chkLstFzdm, 1);
    auto* ticks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNO = kit::button(this, "btnALLNO", QStringLiteral("全不选"));
    ticks->addWidget(btnALLYes);
    ticks->addWidget(btnALLNO);
    left->addLayout(ticks);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(280);
    middle->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    auto* current = new QHBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前科目"));
    Panel3->setFrameShape(QFrame::Panel);
    lblYeFx = kit::label(this, "lblYeFx", QString());
    chkLockToZY = new QCheckBox(QStringLiteral("锁定至摘要列"), this);
    chkLockToZY->setObjectName(QStringLiteral("chkLockToZY"));
    current->addWidget(Panel3, 1);
    current->addWidget(lblYeFx);
    current->addWidget(chkLockToZY);
    right->addLayout(current);
    right->addWidget(StringGrid1, 1);
    lblFzkmNum = kit::label(Panel4, "lblFzkmNum", QString());
    // The cast is unchecked and relies on the frame giving Panel4 a QHBoxLayout. Index 0 puts the
    // subject count in front of whatever the frame placed there.
    static_cast<QHBoxLayout*>(Panel4->layout())->insertWidget(0, lblFzkmNum);
    right->addWidget(Panel4);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    lblPanel5->setText(
        QStringLiteral("打勾的科目用于打印，不会更新显示；不打勾而高亮的科目才显示"));
    root->addWidget(Panel5);

    resize(1018, 700);
    FormCreate();
}

TfrmScMxAndFz::~TfrmScMxAndFz() {
    // Has to be called at this level: once the base destructor runs, a virtual call no longer
    // reaches this class's override, and these queries are members of this class.
    CloseWindowQueries();
    if (frmScMxAndFz == this) frmScMxAndFz = nullptr;
}

void TfrmScMxAndFz::CloseWindowQueries() {
    // AccountQuery is closed here but not in ResetWindow, which lets rdoGrpKjkmUseClick reset the
    // window and then refill the upper list from the query that is still open.
    CloseDbQuery(AccountQuery, true);
    CloseDbQuery(AuxQuery, true);
    CloseDbQuery(LedgerQuery, true);
}

// ----- Grid, reset, the set
// -----------------------------------------------------------------------

void TfrmScMxAndFz::setupGrid() {
    vcl::TStringGrid* g = StringGrid1;
    SetUpLedgerGrid(g, kGridWidths, kQuantityLayoutCols);
    g->setCell(0, 1, "1");
    FitGridToScreen(g);
    // Comes after the widths have been set and fitted, because both steps know nothing of the lock
    // box: if it is ticked, Day and Fjs must be folded away and seven columns fixed again.
    chkLockToZYClick();
}

void TfrmScMxAndFz::showAuxPanel(bool on) {
    Panel6->setVisible(on);
    chkLstFzdm->setVisible(on);
}

void TfrmScMxAndFz::ResetWindow(Reset kind) {
    Panel3->setText(QStringLiteral("当前科目"));
    lblFzkmNum->clear();
    ShowLoading(false);
    ShowNoData(false);
    chkDspSLWB->setChecked(false);
    chkDspSLWB->hide();
    chkDspYJLJ->setChecked(false);
    // With KeepPeriods the year, the months and both use choices stay as the user left them.
    // Otherwise the window returns to months 1 to 12 of the current year, all accounts, and the
    // second choice for the lower list.
    if (kind != Reset::KeepPeriods) {
        lblBeginYM->clear();
        edtY1->setText(QString::number(QDate::currentDate().year()));
        edtM1->setText(QStringLiteral("1"));
        edtM2->setText(QStringLiteral("12"));
        rdoGrpKjkmUse->setItemIndex(0);
        rdoGrpFzkmUse->setItemIndex(1);
    }
    edtFilter_Kjkm->clear();
    edtFilter_Fzkm->clear();
    chkLstKjdm->clear();
    chkLstFzdm->clear();
    showAuxPanel(false);
    setupGrid();
    ClearLedgerGrid(*StringGrid1);
    CloseDbQuery(LedgerQuery, true);
    CloseDbQuery(AuxQuery, true);
    // The two kinds go back to the account ledger together with the stored pick, so that no later
    // handler combines an old subject with an empty window.
    LedgerKindShown = LedgerQueryKind = 0;
    CurrentCode.clear();
    CurrentName.clear();
    CurrentItem.clear();
    CurrentAttr = CurrentFx = 0;
    CurrentAuxId = 0;
    CurrentAuxAttr = 0;
    lblYeFx->clear();
    // The use handlers return when the choice equals the remembered one. Copying the shown choices
    // here makes the next real change, and not the reset itself, count as a change.
    lastUseKj_ = rdoGrpKjkmUse->itemIndex();
    lastUseFz_ = rdoGrpFzkmUse->itemIndex();
    lastFilterKj_.clear();
    lastFilterFz_.clear();
    lastYear_ = edtY1->text();
    lastM1_ = edtM1->text();
    lastM2_ = edtM2->text();
}

void TfrmScMxAndFz::AccountSetChosen() {
    if (!Set.IsOpen()) return;
    const std::optional<int> longest = MaxAccountCodeLength(Set.dbName, 1);
    if (!longest) return;  // the database's message has been shown
    // Must be set before fillAccountList, which hands it to AccountEntries. The lower bound covers
    // a set without codes: a longest length of 0 gives 1, while 9 stays 9.
    CodeWidth = std::max(1, *longest);
    if (OpenAccountList(AccountQuery, Set.dbName, AccountList::Leaves)) fillAccountList("");
}

void TfrmScMxAndFz::ClearResult() {
    TOutputWindow::ClearResult();
    // Without this, chkDspYJLJClick would still find an active ledger after the result was cleared
    // and would fill the grid with it again.
    CloseDbQuery(LedgerQuery, true);
}

void TfrmScMxAndFz::fillAccountList(const std::string& filter) {
    if (!AccountQuery || !AccountQuery->Active()) return;
    // An index below zero, meaning no choice, becomes the first entry instead of being cast to a
    // value outside the enumeration's list.
    const SubjectUse mode = static_cast<SubjectUse>(std::max(0, rdoGrpKjkmUse->itemIndex()));
    const std::optional<UsedAccountCodes> used =
        LoadUsedCodes(Set.dbName, mode, WholeNumber(s(edtY1->text())));
    // The map is rebuilt from the whole query and not from the filtered rows. It has to be
    // complete before the loop below, as chkLstKjdmDrawItem takes its attributes from it.
    attrOf_.clear();
    db::RecordSet& a = *AccountQuery;
    for (a.First(); !a.Eof(); a.Next())
        attrOf_[a.AsString("dm")] = int(a.FieldByName("sx").AsInteger());
    FillList(chkLstKjdm, AccountEntries(a, used, filter, CodeWidth), true);
    for (int i = 0; i < chkLstKjdm->count(); ++i) chkLstKjdmDrawItem(i);
}

// Finds the picture through the row's code and not its position, since filtering changes
// positions. A code missing from attrOf_ and an attribute of zero or less both end up with icon 0.
void TfrmScMxAndFz::chkLstKjdmDrawItem(int index) {
    QListWidgetItem* item = chkLstKjdm->item(index);
    if (!item) return;
    const auto found = attrOf_.find(ItemCode(chkLstKjdm, index));
    const int attr = found == attrOf_.end() ? 0 : found->second;
    // Setting an icon changes the item, which a list widget reports as a change. Blocking keeps
    // this from being answered like a user's action, and putting back the earlier state respects a
    // caller that had already blocked the signals.
    const bool blocked = chkLstKjdm->blockSignals(true);
    item->setIcon(Icons.icon(attr > 0 ? attr : 0));
    chkLstKjdm->blockSignals(blocked);
}

void TfrmScMxAndFz::fillAuxList(const std::string& filter) {
    // Works for the account in CurrentCode and CurrentAttr, so chkLstKjdmClick sets these first. A
    // year that is not a whole number is passed as 0, and if the query cannot be opened the list
    // is emptied rather than left with another account's subjects.
    const SubjectUse mode = static_cast<SubjectUse>(std::max(0, rdoGrpFzkmUse->itemIndex()));
    const int year = WholeNumber(s(edtY1->text())).value_or(0);
    if (!DataReady() || !OpenAuxList(AuxQuery, Set.dbName, CurrentCode, CurrentAttr, mode, year)) {
        chkLstFzdm->clear();
        return;
    }
    FillList(chkLstFzdm, AuxEntries(*AuxQuery, filter), true);
    lblFzkmNum->setText(QStringLiteral("<--%1个").arg(AuxCount(*AuxQuery)));
}

// ----- Lists ------------------------------------------------------------------------------------

void TfrmScMxAndFz::rdoGrpKjkmUseClick() {
    const int use = rdoGrpKjkmUse->itemIndex();
    // Clicking the choice already in force does nothing. A real change drops the ledger and the
    // stored account, because that account may not be in the new list, but keeps the period.
    if (use == lastUseKj_ || !SetChosen() || !AccountQuery || !AccountQuery->Active()) return;
    ResetWindow(Reset::KeepPeriods);
    edtFilter_Kjkm->clear();
    fillAccountList("");
    lastUseKj_ = use;
}

void TfrmScMxAndFz::rdoGrpFzkmUseClick() {
    const int use = rdoGrpFzkmUse->itemIndex();
    // Narrower than the account version: only the lower list is refilled, while the ledger in the
    // grid and the stored account stay.
    if (use == lastUseFz_ || !SetChosen() || !AccountQuery || !AuxQuery) return;
    edtFilter_Fzkm->clear();
    fillAuxList("");
    lastUseFz_ = use;
}

void TfrmScMxAndFz::btnFilter_KjkmClick() {
    if (!SetChosen() || !AccountQuery || !AccountQuery->Active()) return;
    // Filtering replaces the rows of the upper list only. The grid, the Current fields and the
    // lower list still belong to the account clicked before, even if its row is no longer listed.
    lastFilterKj_ = gbk::trim(s(edtFilter_Kjkm->text()));
    fillAccountList(lastFilterKj_);
}

void TfrmScMxAndFz::btnFilter_FzkmClick() {
    if (!SetChosen() || !AccountQuery || !AuxQuery) return;
    lastFilterFz_ = gbk::trim(s(edtFilter_Fzkm->text()));
    fillAuxList(lastFilterFz_);
}

void TfrmScMxAndFz::edtFilter_KjkmKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_KjkmClick();
}

void TfrmScMxAndFz::edtFilter_FzkmKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_FzkmClick();
}

void TfrmScMxAndFz::chkLstKjdmClickCheck(int index) {
    // Unticking makes this the list in use, which btnALLYesClick and btnToXLSClick read; ticking
    // leaves the mark alone. No ledger is opened here.
    if (index >= 0 && !chkLstKjdm->checked(index)) LedgerKindShown = 0;
}

void TfrmScMxAndFz::chkLstFzdmClickCheck(int index) {
    if (index >= 0 && !chkLstFzdm->checked(index)) LedgerKindShown = 1;
}

void TfrmScMxAndFz::btnALLYesClick() {
    // Ticks one list only, as btnPrintClick refuses ticks in both. An account with an attribute
    // sends the ticks to its subjects even while its own ledger is shown: kind 0 with CurrentAttr
    // 4 ticks the lower list.
    if (LedgerKindShown == 1 || CurrentAttr > 0)
        TickAll(chkLstFzdm, true);
    else
        TickAll(chkLstKjdm, true);
}

void TfrmScMxAndFz::btnALLNOClick() {
    // Clears both lists whichever is in use. Ticks changed by code do not run the ClickCheck
    // handlers, so LedgerKindShown keeps its value.
    TickAll(chkLstKjdm, false);
    TickAll(chkLstFzdm, false);
}

// ----- Ledgers
// ------------------------------------------------------------------------------------

void TfrmScMxAndFz::fillGrid() {
    // Callers set LedgerQueryKind before coming here, since it alone picks the layout. The grid is
    // cleared first, so a ledger that failed to open leaves it empty and not with the previous
    // rows.
    FillGrid([this] {
        ClearLedgerGrid(*StringGrid1);
        if (!LedgerQuery || !LedgerQuery->Active()) return;
        if (LedgerQueryKind == 1)
            FillQuantityLayout(*StringGrid1, *LedgerQuery);
        else
            FillAmountLayout(*StringGrid1, *LedgerQuery, chkDspYJLJ->isChecked(), MonthEnd);
    });
}

void TfrmScMxAndFz::chkLstKjdmClick() {
    ShowNoData(false);
    const int index = vcl::chosenRow(chkLstKjdm);
    if (index < 0 || chkLstKjdm->checked(index)) return;
    LedgerKindShown = 0;
    // The remembered choice is set along with the group, so that rdoGrpFzkmUseClick, if the group
    // reports this as a click, sees no change and does not load subjects for the account being
    // left.
    rdoGrpFzkmUse->setItemIndex(1);
    lastUseFz_ = 1;
    edtFilter_Fzkm->clear();
    chkDspSLWB->setChecked(false);
    chkDspSLWB->hide();
    lblFzkmNum->clear();
    ShowLoading(true);
    CurrentItem = chkLstKjdm->item(index)->text();
    Panel3->setText(CurrentItem);
    // Painted at once because the query below holds up the event loop; an ordinary update would
    // show the new caption only after the ledger had loaded.
    Panel3->repaint();
    CurrentCode = ItemCode(chkLstKjdm, index);
    CurrentName = ItemName(chkLstKjdm, index);
    // Zeroed before the lookup, so an account that cannot be located is treated as having no
    // attribute and does not inherit the previous one's.
    CurrentAttr = CurrentFx = 0;
    CurrentAuxId = 0;
    CurrentAuxAttr = 0;
    if (AccountQuery && LocateAccount(*AccountQuery, CurrentCode)) {
        CurrentAttr = int(AccountQuery->FieldByName("sx").AsInteger());
        CurrentFx = int(AccountQuery->FieldByName("fx").AsInteger());
    }
    lblYeFx->setText(q(BalanceSideCaption(CurrentFx)));
    // Hides the quantity columns directly: chkDspSLWBClick returns at once while LedgerKindShown
    // is 0 and could not do it.
    for (int c = kAmountLayoutCols; c < kQuantityLayoutCols; ++c) StringGrid1->setColWidth(c, -1);
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    bool opened = false;
    if (DataReady() && period) {
        LedgerRequest r = LedgerFor(LedgerSource::Detail, CurrentCode, period->year);
        r.months = std::make_pair(period->firstMonth, period->lastMonth);
        opened = OpenLedger(LedgerQuery, Set.dbName, r);
    }
    LedgerQueryKind = 0;
    if (opened) {
        // The balances are taken from the freshly opened query, before ApplyTotalsOnly is applied
        // to it. The stored copy then serves later refills too, as chkDspYJLJClick does not read
        // them again.
        MonthEnd = TakeMonthEndBalances(*LedgerQuery);
        ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    } else {
        CloseDbQuery(LedgerQuery, true);
    }
    fillGrid();
    ShowLoading(false);
    if (!LedgerQuery || LedgerQuery->IsEmpty()) ShowNoData(true);
    // The old subjects belong to the previous account and go in any case. Only an attribute above
    // zero brings the lower list back: 4 shows and fills it, 0 leaves it hidden and empty.
    chkLstFzdm->clear();
    CloseDbQuery(AuxQuery, true);
    showAuxPanel(CurrentAttr > 0);
    if (CurrentAttr > 0) fillAuxList("");
}

void TfrmScMxAndFz::chkLstFzdmClick() {
    ShowNoData(false);
    const int index = vcl::chosenRow(chkLstFzdm);
    if (index < 0 || chkLstFzdm->checked(index)) return;
    LedgerKindShown = 1;
    // The subjects listed are the clicked account's, whatever the account list highlights now.
    QString caption = CurrentItem + QStringLiteral("--") + q(ItemName(chkLstFzdm, index));
    ShowLoading(true);
    const std::optional<int> id = WholeNumber(ItemCode(chkLstFzdm, index));
    // A code that is no whole number stores 0 here, but the ledger is then not opened at all,
    // because the condition below tests id itself.
    CurrentAuxId = id.value_or(0);
    CurrentAuxAttr = 0;
    std::string unit;
    if (AuxQuery && id && LocateAux(*AuxQuery, *id)) {
        CurrentAuxAttr = int(AuxQuery->FieldByName("sx").AsInteger());
        unit = gbk::trim(AuxQuery->AsString("dwmc"));
    }
    chkDspSLWB->setChecked(false);
    const bool quantities = CurrentAttr == 4 || CurrentAuxAttr == 1;
    chkDspSLWB->setVisible(quantities);
    if (quantities) chkDspSLWB->setChecked(true);
    // Called by hand so that widths and headings are right even when the box did not change. It
    // reads LedgerKindShown, CurrentAttr and CurrentAuxAttr, which is why they are set above.
    chkDspSLWBClick();
    // Attribute 14 earns the unit in the caption but not the quantity columns: with CurrentAttr
    // 14, CurrentAuxAttr 0 and a unit of 吨, the caption ends in (计量单位：吨) while the columns stay
    // hidden.
    if ((CurrentAttr == 4 || CurrentAttr == 14 || CurrentAuxAttr == 1) && !unit.empty())
        caption += q("(计量单位：" + unit + ")");
    Panel3->setText(caption);
    Panel3->repaint();
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    bool opened = false;
    if (DataReady() && period && id) {
        LedgerRequest r = LedgerFor(LedgerSource::Auxiliary, CurrentCode, period->year);
        r.months = std::make_pair(period->firstMonth, period->lastMonth);
        r.auxId = *id;
        opened = OpenLedger(LedgerQuery, Set.dbName, r);
    }
    // Set whether or not the ledger opened; after a failure fillGrid finds no active query and
    // stops before it looks at the kind.
    LedgerQueryKind = 1;
    if (opened)
        ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    else
        CloseDbQuery(LedgerQuery, true);
    fillGrid();
    ShowLoading(false);
    if (!LedgerQuery || LedgerQuery->IsEmpty()) ShowNoData(true);
}

void TfrmScMxAndFz::chkDspSLWBClick() {
    if (LedgerKindShown != 1) return;
    // The tick alone is not enough: the account or the subject must also carry quantities. With
    // CurrentAttr 4 and the box ticked the extra columns get width 100, and without the tick they
    // are hidden again.
    const bool shown = (CurrentAuxAttr == 1 || CurrentAttr == 4) && chkDspSLWB->isChecked();
    for (int c = kAmountLayoutCols; c < kQuantityLayoutCols; ++c)
        StringGrid1->setColWidth(c, shown ? 100 : -1);
    const std::array<std::string, 6> headings = QuantityHeadings(CurrentAttr != 4);
    if (CurrentAuxAttr == 1 || CurrentAttr == 4)
        for (int i = 0; i < 6; ++i)
            StringGrid1->setCell(kAmountLayoutCols + i, 0, headings[size_t(i)]);
}

void TfrmScMxAndFz::chkDspYJLJClick() {
    if (!LedgerQuery || !LedgerQuery->Active()) return;
    // Works on the ledger already open, so switching between totals and full detail needs no new
    // query. The grid is refilled afterwards because it holds its own copy of the rows.
    ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    fillGrid();
}

void TfrmScMxAndFz::chkLockToZYClick() {
    vcl::TStringGrid* g = StringGrid1;
    if (g->colCount() < 7) return;
    const bool locked = chkLockToZY->isChecked();
    // Shown again at their widths as the screen fitting grew them.
    auto fitted = [](int w) { return ScreenFitEnabled && ScaleX > 1 ? int(w * ScaleX) : w; };
    // Seven fixed columns keep everything up to the summary in view while scrolling sideways,
    // hence the column count test above. At a ScaleX of 1.5 unlocking brings Day back as 45 and
    // Fjs as 60; at 1 or less they return as 30 and 40.
    g->setFixedCols(locked ? 7 : 1);
    g->setColWidth(lcol::Day, locked ? 0 : fitted(30));
    g->setColWidth(lcol::Fjs, locked ? 0 : fitted(40));
}

// ----- Voucher, print, export, help
// ----------------------------------------------------------------

void TfrmScMxAndFz::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(lcol::Year, row));
    const std::string month = gbk::trim(StringGrid1->cell(lcol::Month, row));
    const std::string pzh = gbk::trim(StringGrid1->cell(lcol::Pzh, row));
    // Row 0 holds the headings and was turned away above. A line lacking its year, month or
    // number, as a totals line may, identifies no voucher and is ignored.
    if (!DataReady() || year.empty() || month.empty() || pzh.empty()) return;
    ShowVoucherView(this, Set.name, Set.dbName, year, month, pzh);
}

void TfrmScMxAndFz::btnPrintClick() {
    if (!DataReady()) {
        ShowMsg(kLedgerChooseSetFirst);
        return;
    }
    const int accounts = TickedCount(chkLstKjdm), subjects = TickedCount(chkLstFzdm);
    if (accounts == 0 && subjects == 0) {
        ShowMsg(kTickDetailToPrint);
        return;
    }
    // A print job has a single kind, so ticks in both lists are refused rather than one list being
    // preferred silently.
    if (accounts > 0 && subjects > 0) {
        ShowMsg(kTickedBothLists);
        return;
    }
    LedgerPrintJob job;
    job.dbName = Set.dbName;
    job.setName = Set.name;
    job.unitName = Set.unitName;
    job.year = s(edtY1->text());
    job.month1 = s(edtM1->text());
    job.month2 = s(edtM2->text());
    if (accounts > 0) {
        LedgerKindShown = 0;
        job.kind = LedgerPrintKind::Detail;
        // Accounts go into the job in list order. Their attribute is left at 0, whereas the single
        // account of an auxiliary job carries the real one.
        for (int i = 0; i < chkLstKjdm->count(); ++i)
            if (chkLstKjdm->checked(i))
                job.accounts.push_back({ItemCode(chkLstKjdm, i), ItemName(chkLstKjdm, i), 0});
    } else {
        LedgerKindShown = 1;
        job.kind = LedgerPrintKind::Auxiliary;
        // The ticked subjects belong to the account last clicked, not to the one highlighted now,
        // so the stored pick is used.
        job.account = {CurrentCode, CurrentName, CurrentAttr};
        for (int i = 0; i < chkLstFzdm->count(); ++i) {
            if (!chkLstFzdm->checked(i)) continue;
            LedgerPrintAux aux{ItemCode(chkLstFzdm, i), ItemName(chkLstFzdm, i), 0, ""};
            const std::optional<int> id = WholeNumber(aux.id);
            // The query's name, attribute and unit replace the list's values when the subject is
            // found. Otherwise the name from the list, attribute 0 and an empty unit are printed.
            if (AuxQuery && id && LocateAux(*AuxQuery, *id)) {
                aux.name = AuxQuery->AsString("mc");
                aux.attr = int(AuxQuery->FieldByName("sx").AsInteger());
                aux.unit = AuxQuery->AsString("dwmc");
            }
            job.aux.push_back(aux);
        }
    }
    // Stored before the window opens, because ShowLedgerPrint is not given the job.
    SetLedgerPrintState(job);
    ShowLedgerPrint(this, printSettings_);
}

void TfrmScMxAndFz::btnToXLSClick() {
    const int account = vcl::chosenRow(chkLstKjdm), subject = vcl::chosenRow(chkLstFzdm);
    if (!DataReady() || (account < 0 && subject < 0)) return;
    const int tickedA = TickedCount(chkLstKjdm), tickedS = TickedCount(chkLstFzdm);
    if (tickedA == 1 || tickedS == 1) {
        ShowMsg(kOneTickedAtExport);
        return;
    }
    if (tickedA > 1 || tickedS > 1) {
        ShowMsg(kSeveralTickedAtExport);
        return;
    }
    // The workbook holds the ledger it is named after, that of the highlighted items. The
    // subjects listed belong to the clicked account; an account highlighted since (its tick
    // taken off by 全不选 or the space bar) names its own ledger. A ledger shown for other
    // items is replaced first, as the click on the highlighted item would.
    const std::string title = s(lblTitle->text());
    const bool ledgerShown = LedgerQuery && LedgerQuery->Active();
    // No highlighted account does not count as another one. After an account filter has removed
    // the highlight, the subject's ledger can therefore still be exported.
    const bool otherAccount = account >= 0 && ItemCode(chkLstKjdm, account) != CurrentCode;
    if (LedgerKindShown == 1 && subject >= 0 && !otherAccount) {
        const std::optional<int> id = WholeNumber(ItemCode(chkLstFzdm, subject));
        // If subject 12 is highlighted while the grid holds subject 7, CurrentAuxId differs and
        // the click handler loads 12 first. With no ledger open nothing is loaded, and the grid
        // goes out as it stands.
        if (ledgerShown && (LedgerQueryKind != 1 || !id || CurrentAuxId != *id)) chkLstFzdmClick();
        ExportGrid({Set.name, title, s(CurrentItem), s(chkLstFzdm->item(subject)->text())}, title);
        return;
    }
    // An account ledger needs its account highlighted: the subject alone names no file.
    if (account < 0) return;
    // The same rule for an account: a subject's ledger or another account's is replaced before the
    // export, so the file name and the rows agree.
    if (ledgerShown && (LedgerQueryKind != 0 || otherAccount)) chkLstKjdmClick();
    ExportGrid({Set.name, title, s(chkLstKjdm->item(account)->text())}, title);
}

void TfrmScMxAndFz::btnHelpClick() { ShowHelpTopic(9, true); }
