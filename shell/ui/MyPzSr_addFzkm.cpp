/*
 * Keeps the auxiliary subjects of one category: an entry panel adds or changes a subject, and a
 * list below it serves to pick, filter and delete. The caller puts the database name, kind and
 * mode in the globals before showing the window; showing it derives the category, sets up the
 * controls and reads the list. The mode steers the buttons, and saving or declining an entry
 * returns to browsing. The chosen id carries the picked row to the save or delete that follows,
 * and the query stays open until the dialog is done.
 */
#include "shell/ui/MyPzSr_addFzkm.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "shell/AuxUpkeep.h"
#include "shell/ui/GridCells.h"

TfrmPzSr_addFzkm* frmPzSr_addFzkm = nullptr;
std::string AddFzkmDbName;
std::string AddFzkmKind;
// Shared by the caller and the window: btnYESClick saves in modes 1 and 3 only, and applyMode must
// follow each change of it so the controls agree.
int AddFzkmMode = 1;

namespace {

using kit::q;

std::string s(const QLineEdit* e) { return kit::s(e->text()); }

// A field's caption, right-aligned before it.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    QLabel* l = kit::label(parent, name, text);
    l->setGeometry(x, y, 76, 20);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setGeometry(x, y, w, 22);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    QPushButton* b = kit::button(parent, name, text);
    b->setGeometry(x, y, w, 28);
    return b;
}

}  // namespace

TfrmPzSr_addFzkm::TfrmPzSr_addFzkm(QWidget* owner) : QDialog(owner) {
    frmPzSr_addFzkm = this;
    setObjectName(QStringLiteral("frmPzSr_addFzkm"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setGeometry(0, 0, 593, 145);
    lblTitle = new QLabel(Panel1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(12, 6, 440, 20);
    {
        QFont f = lblTitle->font();
        f.setBold(true);
        lblTitle->setFont(f);
    }
    lblMC = label(Panel1, "lblMC", QStringLiteral("名称："), 4, 32);
    edtMC = edit(Panel1, "edtMC", 82, 31, 300);
    lblBZ = label(Panel1, "lblBZ", QStringLiteral("备注："), 4, 60);
    edtBZ = edit(Panel1, "edtBZ", 82, 59, 300);
    lblUnit = label(Panel1, "lblUnit", QStringLiteral("计量单位："), 4, 88);
    edtUnit = edit(Panel1, "edtUnit", 82, 87, 120);
    // Sits at the same 4, 88 as the unit caption, with the choice beside it over the unit box;
    // applyMode shows each pair only when the category has that attribute.
    lblIsWB = label(Panel1, "lblIsWB", QStringLiteral("是否外币："), 4, 88);
    rdoGrpIsWB = new TRadioGroup(QString(), Panel1);
    rdoGrpIsWB->setObjectName(QStringLiteral("rdoGrpIsWB"));
    rdoGrpIsWB->setGeometry(82, 82, 120, 30);
    rdoGrpIsWB->setItems({QStringLiteral("否"), QStringLiteral("是")}, 2);
    rdoGrpIsWB->setItemIndex(0);
    lblWBMC = label(Panel1, "lblWBMC", QStringLiteral("外币名称："), 4, 116);
    edtWBMC = edit(Panel1, "edtWBMC", 82, 115, 120);
    btnYES = button(Panel1, "btnYES", QStringLiteral("保存&S"), 450, 40, 100);
    btnNO = button(Panel1, "btnNO", QStringLiteral("不保存"), 450, 88, 100);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setGeometry(593, 0, 130, 145);
    btnExit = button(Panel2, "btnExit", QStringLiteral("退出&Z"), 14, 20, 100);
    btnMore = button(Panel2, "btnMore", QStringLiteral("↓  显示更多功能"), 6, 100, 118);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 145, 593, 249);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setGeometry(593, 145, 130, 249);
    btnAdd = button(Panel3, "btnAdd", QStringLiteral("增加"), 14, 12, 100);
    btnModi = button(Panel3, "btnModi", QStringLiteral("修改"), 14, 48, 100);
    btnDel = button(Panel3, "btnDel", QStringLiteral("删除"), 14, 84, 100);
    edtFilter = edit(Panel3, "edtFilter", 14, 150, 100);
    btnFilter = button(Panel3, "btnFilter", QStringLiteral("↑  过滤"), 14, 180, 100);

    // Comes once all the controls exist; nothing else here ties the buttons to their click
    // methods.
    vcl::connectHandlers(this);
    kit::onFocusIn(edtMC, [this] { edtMCEnter(); });
    FormCreate();
}

TfrmPzSr_addFzkm::~TfrmPzSr_addFzkm() {
    // done() closes the query as well; this covers a window destroyed without having passed
    // through it.
    CloseDbQuery(AddFzkmQuery, true);
    if (frmPzSr_addFzkm == this) frmPzSr_addFzkm = nullptr;
}

void TfrmPzSr_addFzkm::FormCreate() {
    resize(723, 145 + 249 + 5);
    // The fit is made while the window has its whole layout, 723 by 145 + 249 + 5 = 399. The
    // height is cut to the panel only afterwards, from the panel's height as the fit left it.
    FitFormToScreen(this);
    // Only the entry panel (and the buttons beside it) at first.
    setFixedSize(width(), panelHeight());
}

int TfrmPzSr_addFzkm::panelHeight() const { return Panel1->height(); }

int TfrmPzSr_addFzkm::mode() const { return AddFzkmMode; }

// An index other than 1 reads as 0, so a group without a choice counts as not foreign.
int TfrmPzSr_addFzkm::isForeignIndex() const { return rdoGrpIsWB->itemIndex() == 1 ? 1 : 0; }

void TfrmPzSr_addFzkm::setForeignIndex(int index) { rdoGrpIsWB->setItemIndex(index == 1 ? 1 : 0); }

void TfrmPzSr_addFzkm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// The category must be known first: applyMode asks it which fields to show, and reloadList which
// columns and rows.
void TfrmPzSr_addFzkm::FormShow() {
    category_ = UpkeepCategory(AddFzkmKind);
    categoryName_ = AttributeCategoryName(category_, false);
    chosenId_ = 0;
    // The list-opening moves count from this top and not from the present one, so repeating them
    // does not push the window higher: opened at 200, 不保存 puts it at 170 and 显示更多功能 at 150.
    topAtShow_ = y();
    applyMode(false);
    reloadList();
}

// Brings the controls into line with AddFzkmMode. The resize flag matters only when browsing,
// where it opens the window far enough for the list.
void TfrmPzSr_addFzkm::applyMode(bool resize) {
    if (AddFzkmMode == 0) {
        if (resize) setFixedSize(width(), Panel1->height() + StringGrid1->height() + 5);
        // The save and decline buttons are children of this panel and vanish with it, so browsing
        // offers no way to save.
        Panel1->hide();
        for (auto* b : {btnAdd, btnDel, btnModi}) b->setEnabled(true);
        lblTitle->clear();
    } else {
        Panel1->show();
        // While an entry is open, the list buttons are off, so they cannot swap the chosen subject
        // under it.
        for (auto* b : {btnAdd, btnDel, btnModi}) b->setEnabled(false);
        const char* verb = AddFzkmMode == 3 ? " 修改 " : " 增加 ";
        lblTitle->setText(q(std::string("请输入要") + verb + "的 [" + categoryName_ + "] 信息："));
    }
    const bool unit = UpkeepHasUnit(category_);
    lblUnit->setVisible(unit);
    edtUnit->setVisible(unit);
    const bool currency = UpkeepHasCurrency(category_);
    lblIsWB->setVisible(currency);
    rdoGrpIsWB->setVisible(currency);
    // Without currency a choice left by an earlier subject is dropped; otherwise the currency name
    // would stay visible and the save would carry the foreign mark.
    if (!currency) setForeignIndex(0);
    const bool foreign = isForeignIndex() == 1;
    lblWBMC->setVisible(foreign);
    edtWBMC->setVisible(foreign);
    // Offered only while the list is out of sight. With the design sizes, panel height gives 145 <
    // 150 and shows the button; the opened window gives 399 < 150 and hides it.
    btnMore->setVisible(height() < Panel1->height() + 5);
}

void TfrmPzSr_addFzkm::setUpGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(10);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(35);
    g->setDefaultColWidth(-1);
    const bool unit = UpkeepHasUnit(category_);
    const bool currency = UpkeepHasCurrency(category_);
    // A width of -1 hides a column. FzID in column 6 is hidden but still filled, because
    // currentRowId and btnYESClick find the subject by it; moving it means changing them too.
    const int widths[10] = {
        28, 280, 140, unit ? 50 : -1, currency ? 40 : -1, currency ? 60 : -1, -1, -1, -1, -1};
    const std::string headers[10] = {
        "行号", categoryName_ + "名称", "备注", "计量单位", "外币", "外币币名", "FzID", "BH", "",
        ""};
    for (int c = 0; c < 10; ++c) {
        g->setColWidth(c, widths[c]);
        g->setCell(c, 0, headers[c]);
    }
    // The widths above are written afresh on each call, so every fit starts from the same design
    // values.
    FitGridToScreen(g);
}

void TfrmPzSr_addFzkm::reloadList() {
    setUpGrid();
    OpenUpkeepQuery(AddFzkmQuery, AddFzkmDbName, category_);
    fillGrid();
}

void TfrmPzSr_addFzkm::fillGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->clearCells(0, 1);
    std::vector<UpkeepRow> rows;
    // Without an open query the list is simply empty.
    if (AddFzkmQuery) rows = UpkeepListRows(*AddFzkmQuery, edtFilter->text().toStdString());
    // A heading row needs at least one row under it: no subjects give 2 rows, three give 4. The
    // spare row of an empty list has a blank id, which currentRowId turns into 0.
    g->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    for (size_t i = 0; i < rows.size(); ++i) {
        const UpkeepRow& r = rows[i];
        g->setRowCells(int(i) + 1,
                       {std::to_string(i + 1), r.name, r.remark, r.unit, r.foreign ? "是" : "否",
                        r.currency, std::to_string(r.id), std::to_string(r.bh), "", ""});
    }
    // A refill may put another subject at the same row number, so the operator has to pick again
    // before changing or deleting.
    g->clearCurrentCell();
}

// Returns 0 for the heading, for no row and for a blank row; callers take 0 as nothing chosen.
int64_t TfrmPzSr_addFzkm::currentRowId() const {
    const int row = StringGrid1->row();
    if (row < 1) return 0;
    const std::string id = gbk::trim(StringGrid1->cell(6, row));
    return id.empty() ? 0 : std::stoll(id);
}

// A failed check or save returns before the mode changes, so the entry stays open with what was
// typed.
void TfrmPzSr_addFzkm::btnYESClick() {
    if (AddFzkmMode != 1 && AddFzkmMode != 3) return;
    UpkeepEntry entry{s(edtMC), s(edtBZ), s(edtUnit), isForeignIndex() == 1, s(edtWBMC)};
    if (!AddFzkmQuery || !CheckUpkeepEntry(*AddFzkmQuery, entry, AddFzkmMode == 1)) return;
    int64_t savedId = 0;
    // The chosen id is 0 for a new subject and the picked row's id for a change; savedId brings
    // back the id by which the row is found below.
    if (!SaveUpkeepEntry(*AddFzkmQuery, category_, AddFzkmMode == 1, chosenId_, entry, &savedId))
        return;
    AddFzkmMode = 0;
    applyMode(false);
    // The list shows every subject again, the saved one among them: a filter it does not
    // match would leave another row current, and the next 修改 would load that one.
    {
        // Signals are held so that clearing does not run edtFilterChange and fill the grid from
        // the old query just before reloadList opens it again.
        const QSignalBlocker quiet(edtFilter);
        edtFilter->clear();
    }
    reloadList();
    // The saved subject becomes the current row (found by its id; two may share a name),
    // or row 1.
    int row = 1;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        if (StringGrid1->cell(6, r) == std::to_string(savedId)) row = r;
    StringGrid1->setCurrent(1, row);
    StringGrid1->setTopRow(1);
}

void TfrmPzSr_addFzkm::btnNOClick() {
    for (auto* e : {edtMC, edtBZ, edtUnit, edtWBMC}) e->clear();
    setForeignIndex(0);
    chosenId_ = 0;
    StringGrid1->clearCurrentCell();
    AddFzkmMode = 0;
    // The mode is already 0 here, so this call hides the panel and opens the window to the list.
    applyMode(true);
    move(x(), topAtShow_ - 30);
}

void TfrmPzSr_addFzkm::btnExitClick() { close(); }

void TfrmPzSr_addFzkm::btnMoreClick() {
    if (AddFzkmMode == 0) {
        setFixedSize(width(), Panel1->height() + StringGrid1->height() + 5);
        btnMore->hide();
        move(x(), topAtShow_ - 50);
        return;
    }
    ShowMsg(std::string("目前处在[") + (AddFzkmMode == 3 ? "修改" : "增加") +
            "]状态，须点击 [不保存] 才能显示更多功能！");
}

void TfrmPzSr_addFzkm::btnAddClick() {
    // Only name and remark are emptied; the unit and the currency choice keep what the last entry
    // left.
    edtMC->clear();
    edtBZ->clear();
    chosenId_ = 0;
    StringGrid1->clearCurrentCell();
    AddFzkmMode = 1;
    applyMode(false);
    // The button has turned itself off with the others; the entry it opened takes the keyboard,
    // so the name typed next is the subject's, not a filter of the list.
    edtMC->setFocus();
}

// From browsing, the current row is loaded into the entry. Called during a change, it keeps the
// chosen id and the typed text; called while adding, the id is 0 and the message appears.
void TfrmPzSr_addFzkm::btnModiClick() {
    if (AddFzkmMode == 0) {
        chosenId_ = currentRowId();
        const int row = StringGrid1->row();
        if (chosenId_ != 0) {
            edtMC->setText(StringGrid1->cellText(1, row));
            edtBZ->setText(StringGrid1->cellText(2, row));
            edtUnit->setText(StringGrid1->cellText(3, row));
            // Compares with the very text fillGrid writes into column 4, so the two must change
            // together.
            setForeignIndex(StringGrid1->cell(4, row) == "是" ? 1 : 0);
            edtWBMC->setText(StringGrid1->cellText(5, row));
        }
    }
    if (chosenId_ == 0) {
        ShowMsg("请先点击表格中要修改的项目！");
        return;
    }
    AddFzkmMode = 3;
    // Follows the loading of the fields, since the foreign choice decides whether the currency
    // name is shown.
    applyMode(false);
    edtMC->setFocus();
}

void TfrmPzSr_addFzkm::btnDelClick() {
    if (AddFzkmMode == 0) chosenId_ = currentRowId();
    if (chosenId_ == 0) {
        ShowMsg("请先点击选择表格中要删除的项目！");
        return;
    }
    const std::string name =
        StringGrid1->row() >= 1 ? StringGrid1->cell(1, StringGrid1->row()) : "";
    if (!AskYesNo("确实要删除此项吗？\n\n" + name)) return;
    DeleteUpkeepSubject(AddFzkmDbName, chosenId_, name);
    chosenId_ = 0;
    // The list is read again whatever the delete did, so a subject that was kept still appears.
    reloadList();
    AddFzkmMode = 0;
    applyMode(false);
}

// Choosing 是 or 否 shows or hides the currency name; the mode stays as it is.
void TfrmPzSr_addFzkm::rdoGrpIsWBClick() { applyMode(false); }

void TfrmPzSr_addFzkm::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                           unsigned state) {
    // The focused cell in money green with the window-text colour.
    if (state & vcl::gdFocused) {
        canvas.setBrush(QColor(192, 220, 192));
        canvas.setPen(palette().color(QPalette::WindowText));
    }
    // The heading, the row number, the unit and the foreign mark are centred; names and remarks
    // stay left.
    const bool centred = row == 0 || col == 0 || col == 3 || col == 4;
    DrawTrimmedCell(*StringGrid1, canvas, col, row, rect,
                    centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

// Filters through the query already open, without opening it again.
void TfrmPzSr_addFzkm::edtFilterChange() { fillGrid(); }

// Forces the filter to run even when its text has not changed: "ab" becomes "ab " and then "ab",
// and each real change of text reaches edtFilterChange.
void TfrmPzSr_addFzkm::btnFilterClick() {
    edtFilter->setText(edtFilter->text() + QLatin1Char(' '));
    edtFilter->setText(edtFilter->text().trimmed());
}

void TfrmPzSr_addFzkm::edtMCEnter() { ActivateLayoutNo(ChineseImeIndex); }

// The exit button, Esc and the title bar all end here, since QDialog turns a close into reject()
// and that into done(); the query is therefore released on each of these ways out.
void TfrmPzSr_addFzkm::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmPzSr_addFzkm::FormClose() { CloseDbQuery(AddFzkmQuery, true); }
