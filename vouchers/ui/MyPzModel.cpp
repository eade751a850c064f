/*
 * Saves the voucher on entry as a template, or calls a stored template into it. The database name
 * and the mode reach the window through the two globals, which SetShortcutRequest fills, and must
 * be there before it is shown, because showEvent then runs FormShow to fill the list and empty the
 * preview. Choosing a list entry loads its lines into the preview grid, and previewNumber_ keeps
 * track of whose lines these are. Calling hands that grid to CallTemplate, so the operator's row
 * order and the two call-out boxes count. Saving reads the voucher from toolkit::VoucherEntry
 * instead and ignores the preview.
 */
#include "vouchers/ui/MyPzModel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherTemplates.h"
#include "vouchers/ui/ToolWindowKit.h"

std::string PzModelDbName;
int PzModelMode = 0;
TfrmPzModel* frmPzModel = nullptr;

using kit::q;
using kit::s;

namespace {
const char* const kChooseTemplate = "请在列表中选择一个模板";
// The preview's six columns as designed. Beside the template list they must stand whole in
// a window that fits a 1024 x 768 screen: the amounts keep room for a total in the tens of
// millions, while the summary and account columns are the least they may be and share
// whatever the preview has beyond the six (a wider window widens them).
const std::vector<int> kPreviewWidths = {28, 140, 140, 120, 120, 120};
}  // namespace

TfrmPzModel::TfrmPzModel(QWidget* owner) : QDialog(owner) {
    frmPzModel = this;
    setObjectName(QStringLiteral("frmPzModel"));
    setWindowTitle(QStringLiteral("凭证模板"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Panel0 = new QFrame(this);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    auto* save = new QHBoxLayout(Panel0);
    save->addWidget(kit::label(Panel0, "lblMC", QStringLiteral("新模板的名称：")));
    edtMC = kit::edit(Panel0, "edtMC", 20);
    save->addWidget(edtMC, 1);
    btnAdd = kit::button(Panel0, "btnAdd", QStringLiteral("保存&S"));
    btnCancel0 = kit::button(Panel0, "btnCancel0", QStringLiteral("放弃&Z"));
    save->addWidget(btnAdd);
    save->addWidget(btnCancel0);
    root->addWidget(Panel0);

    auto* list = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(kit::label(this, "lblList", QStringLiteral("目前已有模板：")));
    lstMC = new vcl::TListBox(this);
    lstMC->setObjectName(QStringLiteral("lstMC"));
    lstMC->setMinimumWidth(200);
    left->addWidget(lstMC, 1);
    auto* filter = new QHBoxLayout;
    filter->addWidget(kit::label(this, "lblFilter", QStringLiteral("过滤：")));
    edtFilter = kit::edit(this, "edtFilter", 40);
    filter->addWidget(edtFilter);
    left->addLayout(filter);
    list->addLayout(left);
    auto* right = new QVBoxLayout;
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    std::vector<const char*> titles(kVoucherGridCols, "");
    for (int c = 0; c < 6; ++c) titles[size_t(c)] = kVoucherColumnHeaders[c];
    toolkit::LayoutGrid(StringGrid1, titles, kPreviewWidths, 35);
    // Read back from the grid, not taken from kPreviewWidths, so the least widths are the ones
    // LayoutGrid really set. The resize filter is installed only after this, since it uses both
    // values.
    leastSummaryWidth_ = StringGrid1->colWidth(vcol::Summary);
    leastAccountWidth_ = StringGrid1->colWidth(vcol::AccountName);
    // Lines may be dragged into another order before they are called; StringGrid1RowMoved
    // renumbers them and btnGetClick passes them on in that order.
    StringGrid1->setOption(vcl::goRowMoving, true);
    StringGrid1->viewport()->installEventFilter(this);
    right->addWidget(StringGrid1, 1);
    auto* call = new QHBoxLayout;
    chkCallOut_ZY = new QCheckBox(QStringLiteral("调出摘要"), this);
    chkCallOut_ZY->setObjectName(QStringLiteral("chkCallOut_ZY"));
    chkCallOut_ZY->setChecked(true);
    chkCallOut_JE = new QCheckBox(QStringLiteral("调出金额"), this);
    chkCallOut_JE->setObjectName(QStringLiteral("chkCallOut_JE"));
    chkCallOut_JE->setChecked(true);
    btnGet = kit::button(this, "btnGet", QStringLiteral("调出&D"));
    btnCancel1 = kit::button(this, "btnCancel1", QStringLiteral("放弃&Z"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除&E"));
    for (QWidget* c :
         std::initializer_list<QWidget*>{chkCallOut_ZY, chkCallOut_JE, btnGet, btnCancel1})
        call->addWidget(c);
    // The stretch holds the delete button at the right end, also in save mode, when FormShow hides
    // the four widgets before it.
    call->addStretch();
    call->addWidget(btnDel);
    right->addLayout(call);
    list->addLayout(right, 1);
    root->addLayout(list, 1);

    // With default drawing off, StringGrid1DrawCell has to paint the background as well as the
    // text of the cells.
    StringGrid1->setDefaultDrawing(false);
    kit::onFocusIn(edtFilter, [] { ActivateLayoutNo(ChineseImeIndex); });
    // Handlers are found by object and event name, so the widgets must exist and carry their names
    // by now.
    vcl::connectHandlers(this);
    resize(980, 460);
    FitFormToScreen(this);
}

TfrmPzModel::~TfrmPzModel() {
    // A window created later may have taken the global over; only the window it still points to
    // clears it.
    if (frmPzModel == this) frmPzModel = nullptr;
}

void TfrmPzModel::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    // The category of the line colours its whole row. A two-character category beginning with 1,
    // such as "12", gives green when the mark is "ys_auto" and blue otherwise; "2" or "121" leaves
    // the row white.
    const std::string lb = StringGrid1->cell(vcol::Category, row);
    QColor fill = row == 0 ? StringGrid1->fixedColor() : QColor(Qt::white);
    if (row > 0 && lb.size() == 2 && lb[0] == '1')
        fill = StringGrid1->cell(vcol::Mark, row) == "ys_auto" ? QColor(204, 255, 204)
                                                               : QColor(204, 236, 255);
    canvas.fillRect(rect, fill);
    canvas.setPen(Qt::black);
    std::string text = StringGrid1->cell(col, row);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (row == 0 || col == 0) align = Qt::AlignCenter;
    if (row > 0 && (col == vcol::Debit || col == vcol::Credit)) {
        // Only text that parses as a number is formatted to two decimals; an empty or other text
        // is drawn as it stands, still aligned right.
        if (const auto v = num::parse(text)) text = num::formatN(*v, 2, 12);
        align = Qt::AlignRight | Qt::AlignVCenter;
    }
    vcl::TStringGrid::drawCellText(canvas, rect, q(text), align);
}

bool TfrmPzModel::eventFilter(QObject* watched, QEvent* event) {
    // What the view gains or loses (a wider window, the scroll bar of a long template) goes to
    // the summary and account columns.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize)
        toolkit::FillVoucherGridWidth(StringGrid1, leastSummaryWidth_, leastAccountWidth_);
    return QDialog::eventFilter(watched, event);
}

// A line dragged elsewhere keeps the line numbers in order.
void TfrmPzModel::StringGrid1RowMoved() {
    RenumberLines(*StringGrid1);
    StringGrid1->invalidateGrid();
}

// Must run before the window is shown, as FormShow reads both globals. Only in save mode does the
// request's summary become the proposed template name.
void TfrmPzModel::SetShortcutRequest(const ShortcutToolRequest& request) {
    PzModelDbName = request.dbName;
    PzModelMode = request.mode;
    if (request.mode == 0) edtMC->setText(q(request.summary));
}

void TfrmPzModel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// Each showing rebuilds the list and drops the old preview, but the filter text stays and applies
// again. Mode 1 is call; any other value gets the save layout.
void TfrmPzModel::FormShow() {
    const bool calling = PzModelMode == 1;
    lstMC->setToolTip(calling ? QStringLiteral("双击即马上调出！") : QString());
    fillList();
    emptyPreview();
    Panel0->setVisible(!calling);
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnGet, btnCancel1, chkCallOut_ZY, chkCallOut_JE})
        w->setVisible(calling);
}

void TfrmPzModel::fillList() {
    lstMC->clear();
    const auto headers = ListTemplates(PzModelDbName, s(edtFilter->text()));
    // When the templates cannot be listed, the list stays empty, as it was cleared first.
    if (!headers) return;
    for (const ModelHeader& h : *headers) {
        auto* item = new QListWidgetItem(q(ModelListEntry(h.mc, h.bh)), lstMC);
        // The template's number travels with the entry, so loading and deleting do not depend on
        // the text shown.
        item->setData(Qt::UserRole, h.bh);
    }
}

// Leaves the heading and one blank line numbered 1. Setting previewNumber_ to 0 makes btnGetClick
// load the chosen template before it calls anything.
void TfrmPzModel::emptyPreview() {
    previewNumber_ = 0;
    StringGrid1->setRowCount(2);
    StringGrid1->setRowCells(1, std::vector<std::string>{"1"});
    StringGrid1->invalidateGrid();
}

void TfrmPzModel::LoadTemplateToGrid() {
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    EntryContext* e = toolkit::VoucherEntry();
    if (!item || !e) return;
    const int bh = item->data(Qt::UserRole).toInt();
    // The leading :: is needed because this method hides the free function of the same name. A
    // failed load records 0, so lines left in the grid are not taken for those of the chosen
    // template.
    previewNumber_ = ::LoadTemplateToGrid(e->lists, PzModelDbName, bh, chkCallOut_ZY->isChecked(),
                                          chkCallOut_JE->isChecked(), *StringGrid1)
                         ? bh
                         : 0;
    StringGrid1->invalidateGrid();
    edtFilter->setFocus();
}

void TfrmPzModel::lstMCClick() { LoadTemplateToGrid(); }
// The two boxes are applied while a template is loaded, so a change of either has to load it
// again.
void TfrmPzModel::chkCallOut_ZYClick() { LoadTemplateToGrid(); }
void TfrmPzModel::chkCallOut_JEClick() { LoadTemplateToGrid(); }

void TfrmPzModel::lstMCDblClick() {
    if (PzModelMode == 1) btnGetClick();
}

void TfrmPzModel::btnGetClick() {
    EntryContext* e = toolkit::VoucherEntry();
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    if (!item || !e) {
        ShowMsg(kChooseTemplate);
        return;
    }
    // An entry chosen by the keys shows no preview yet: the lines called are always those of
    // the chosen template, in the preview's order when the preview is of it.
    if (item->data(Qt::UserRole).toInt() != previewNumber_) LoadTemplateToGrid();
    // Still unequal means the load failed. With template 7 chosen and 3 in the preview, a good
    // load makes previewNumber_ 7 and the call goes on; a failed one makes it 0 and the window
    // stays open.
    if (item->data(Qt::UserRole).toInt() != previewNumber_) return;
    CallTemplate(*e, *StringGrid1);
    accept();
}

void TfrmPzModel::btnAddClick() {
    EntryContext* e = toolkit::VoucherEntry();
    if (!e) return;
    // Only a saved template closes the window; after any other result it stays with the name
    // typed, and an empty name gets the keyboard back.
    switch (SaveVoucherAsTemplate(*e, s(edtMC->text()))) {
        case TemplateSaveResult::EmptyName:
            edtMC->setFocus();
            break;
        case TemplateSaveResult::Saved:
            accept();
            break;
        default:
            break;
    }
}

void TfrmPzModel::btnCancel0Click() { reject(); }
void TfrmPzModel::btnCancel1Click() { reject(); }

void TfrmPzModel::btnDelClick() {
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    if (!item) {
        ShowMsg(kChooseTemplate);
        return;
    }
    if (!AskYesNo("确实要删除所选模板吗？")) return;
    // A failed deletion leaves list and preview alone. After a good one both are renewed, since
    // the preview may show the template just deleted.
    if (!DeleteModel(PzModelDbName, item->data(Qt::UserRole).toInt())) return;
    fillList();
    emptyPreview();
}

void TfrmPzModel::edtFilterChange() {
    // The list is about to be rebuilt, so lines of an earlier choice must not stay on show or be
    // called.
    emptyPreview();
    fillList();
}
