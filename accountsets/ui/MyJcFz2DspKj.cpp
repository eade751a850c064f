/*
 * Lists the accounts that AccountsWithAttribute returns for the set named in JcFz2DspKjDbName, one
 * grid row per account below a heading row. Showing the window runs FormShow, which fits it to the
 * screen and calls rdoGrpOrderClick; that method reads the accounts afresh and rebuilds the grid,
 * so a change of order takes the same path as the first showing. The database name has to be in
 * the global before the window is shown.
 */
#include "accountsets/ui/MyJcFz2DspKj.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyPeriods.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

TfrmJcFz2DspKj* frmJcFz2DspKj = nullptr;
std::string JcFz2DspKjDbName;

using kit::q;

TfrmJcFz2DspKj::TfrmJcFz2DspKj(QWidget* owner) : QDialog(owner) {
    frmJcFz2DspKj = this;
    setObjectName(QStringLiteral("frmJcFz2DspKj"));
    setWindowTitle(QStringLiteral("【会计科目－核算属性】对照表"));
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rdoGrpOrder = new TRadioGroup(QString(), this);
    rdoGrpOrder->setObjectName(QStringLiteral("rdoGrpOrder"));
    rdoGrpOrder->setItems({QStringLiteral("按会计科目排序"), QStringLiteral("按属性名称排序")}, 2);
    rdoGrpOrder->setMinimumSize(240, 32);
    Label1 = kit::label(this, "Label1", QStringLiteral("ESC 退出"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    top->addWidget(rdoGrpOrder, 1);
    top->addWidget(Label1);
    root->addLayout(top);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    StringGrid1->setDefaultDrawing(false);
    root->addWidget(StringGrid1, 1);
    vcl::connectHandlers(this);
    resize(340, 410);
    // FormCreate.
    rdoGrpOrder->setItemIndex(0);
}

TfrmJcFz2DspKj::~TfrmJcFz2DspKj() {
    // The global is cleared only while it still points here, so destroying an older window does
    // not lose the pointer to a newer one.
    if (frmJcFz2DspKj == this) frmJcFz2DspKj = nullptr;
}

void TfrmJcFz2DspKj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they do not read the accounts again.
    if (!event->spontaneous()) FormShow();
}

void TfrmJcFz2DspKj::FormShow() {
    FitFormToScreen(this);
    rdoGrpOrderClick();
}

void TfrmJcFz2DspKj::FormClose() {}

void TfrmJcFz2DspKj::rdoGrpOrderClick() {
    std::vector<AttributedAccount> accounts;
    // Without a set name the list stays empty and the grid shows its headings over one blank row.
    if (!JcFz2DspKjDbName.empty())
        accounts = AccountsWithAttribute(JcFz2DspKjDbName, rdoGrpOrder->itemIndex() == 1);
    static const char* const headings[4] = {"行号", "科目代码", "科目名称", "核算属性"};
    static const int widths[4] = {35, 60, 100, 80};
    StringGrid1->setUpdatesEnabled(false);
    StringGrid1->setColCount(15);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(0);
    // In the VCL grid a new default width resets the widths of single columns, so the four widths
    // below are set after it.
    StringGrid1->setDefaultColWidth(-1);
    StringGrid1->setDefaultRowHeight(30);
    for (int c = 0; c < 4; ++c) {
        StringGrid1->setColWidth(c, widths[c]);
        StringGrid1->setCell(c, 0, headings[c]);
    }
    FitGridToScreen(StringGrid1);  // the columns grow with the fonts
    // Row 0 holds the headings, so 3 accounts need 4 rows; with none, max(2, 1) still leaves one
    // row below the fixed one.
    StringGrid1->setRowCount(std::max<int>(2, int(accounts.size()) + 1));
    StringGrid1->clearCells(0, 1);
    for (size_t i = 0; i < accounts.size(); ++i) {
        const AttributedAccount& a = accounts[i];
        const int row = int(i) + 1;
        // The number is the row's position in the current order, so an account's number can change
        // when the order does.
        StringGrid1->setCell(0, row, std::to_string(row));
        StringGrid1->setCell(1, row, a.dm);
        StringGrid1->setCell(2, row, IndentedAccountName(a.mc, a.jc));
        StringGrid1->setCell(3, row, AttributeName(a.sx, false));
    }
    StringGrid1->setUpdatesEnabled(true);
}

void TfrmJcFz2DspKj::StringGrid1DrawCell(QPainter& p, int col, int row, const QRect& r) {
    p.fillRect(r, row == 0 ? StringGrid1->fixedColor() : palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::WindowText));
    // Codes and names stand on the left, where the indent of a name stays visible; headings, row
    // numbers and attributes are centred.
    const bool left = row > 0 && (col == 1 || col == 2);
    vcl::TStringGrid::drawCellText(p, r, StringGrid1->cellText(col, row),
                                   (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

void TfrmJcFz2DspKj::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_ESCAPE) close();
}

void TfrmJcFz2DspKj::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Esc with reject(); close() here takes the same way out as the grid's
    // own key handler.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
