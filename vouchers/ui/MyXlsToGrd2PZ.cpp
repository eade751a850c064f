/*
 * Copies a selected area of a spreadsheet into the voucher being entered, as lines with auxiliary
 * subject and amount. OpenWorkbook loads the sheet into the grid; each release of the mouse or a
 * key stores the selection in area_ and marks names the subject list does not know; btnYESClick
 * fills the voucher from that stored area. SetShortcutRequest must come before the showing,
 * because FormShow opens the subjects and sets the starting line from it. The window stays open
 * after a fill, so several areas can be taken one after another.
 */
#include "vouchers/ui/MyXlsToGrd2PZ.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "vouchers/ui/PickerKit.h"
#include "vouchers/ui/ToolWindowKit.h"

std::string XlsToPzDbName;
std::string XlsToPzZy;
std::string XlsToPzKjdm;
std::string XlsToPzKmmc;
int XlsToPzSx = 0;
bool XlsToPzFzAdded = false;
TfrmXlsToGrd2PZ* frmXlsToGrd2PZ = nullptr;

using kit::q;
using kit::s;

namespace {
// Twenty full-width spaces, used to set the memo's two columns of hints apart. Each takes three
// bytes in UTF-8, so the string is 60 bytes long and substr(0, 8 * 3) cuts off exactly eight of
// them; a length that is no multiple of three would split a character.
const std::string kBlanks20 = [] {
    std::string b;
    for (int i = 0; i < 20; ++i) b += "　";
    return b;
}();
}  // namespace

TfrmXlsToGrd2PZ::TfrmXlsToGrd2PZ(QWidget* owner) : QDialog(owner) {
    frmXlsToGrd2PZ = this;
    setObjectName(QStringLiteral("frmXlsToGrd2PZ"));
    setWindowTitle(QStringLiteral("选取电子表的局部数据填入凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("选取电子表的局部数据填入凭证"));
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("color: olive; background: transparent"));
    Memo1->setMaximumHeight(90);
    kit::setLines(Memo1, {"", "　①　操作步骤：选择一个_Excel文件　→　鼠标选取区域　→　填入凭证；",
                          "　②　可以拖动列头以调整列的前后顺序；" + kBlanks20 +
                              "④　当选中２列时，依次表示：辅助科目名称、金额；",
                          "　③　至少应该选中２列；选中后、红色表示对应单元的科目不存在；" +
                              kBlanks20.substr(0, 8 * 3) +
                              "⑤　当选中３列时，依次表示：辅助科目名称、数量、金额或单价"});
    root->addWidget(Memo1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    btnOpenXLS = kit::button(Panel1, "btnOpenXLS", QStringLiteral("选择一个Excel文件"));
    lblXLS = kit::label(Panel1, "lblXLS", {});
    lbl_x_y = kit::label(Panel1, "lbl_x_y", {});
    p1->addWidget(btnOpenXLS);
    p1->addWidget(lblXLS, 1);
    p1->addWidget(lbl_x_y);
    root->addWidget(Panel1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    btnYES = kit::button(Panel2, "btnYES", QStringLiteral("填入凭证"));
    rdoGrpFX = new TRadioGroup(QString(), Panel2);
    rdoGrpFX->setObjectName(QStringLiteral("rdoGrpFX"));
    rdoGrpFX->setItems({QStringLiteral("作为借方"), QStringLiteral("作为贷方")}, 2);
    rdoGrpFX->setItemIndex(0);
    chkAutoAddFz = new QCheckBox(QStringLiteral("若辅助科目不存在则自动增加"), Panel2);
    chkAutoAddFz->setObjectName(QStringLiteral("chkAutoAddFz"));
    chkSLDJ = new QCheckBox(QStringLiteral("有三列时为数量单价（不勾则数量金额）"), Panel2);
    chkSLDJ->setObjectName(QStringLiteral("chkSLDJ"));
    p2->addWidget(btnYES);
    p2->addWidget(rdoGrpFX);
    p2->addWidget(chkAutoAddFz);
    p2->addWidget(chkSLDJ);
    p2->addStretch();
    root->addWidget(Panel2);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);
    pickerkit::setUpAreaGrid(StringGrid1);
    // 填入 stands among the options, above the grid whose chosen area it takes: Tab reaches it from
    // the grid.
    vcl::tabSequence({StringGrid1, btnYES});
    vcl::connectHandlers(this);
    resize(900, 640);
    FitFormToScreen(this);
}

TfrmXlsToGrd2PZ::~TfrmXlsToGrd2PZ() {
    if (frmXlsToGrd2PZ == this) frmXlsToGrd2PZ = nullptr;
}

void TfrmXlsToGrd2PZ::SetShortcutRequest(const ShortcutToolRequest& request) {
    XlsToPzDbName = request.dbName;
    XlsToPzZy = request.summary;
    XlsToPzKjdm = request.accountCode;
    XlsToPzKmmc = request.accountName;
    XlsToPzSx = request.attribute;
    // Kept until FormShow, which turns it into the first line to fill.
    line_ = request.line;
}

ShortcutToolResult TfrmXlsToGrd2PZ::ShortcutResult() const {
    ShortcutToolResult r;
    // Reports whether auxiliary subjects were added, not whether lines were filled in.
    r.done = XlsToPzFzAdded;
    return r;
}

void TfrmXlsToGrd2PZ::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmXlsToGrd2PZ::FormShow() {
    // Starts afresh for each showing; after that btnYESClick only ever sets it, so one fill that
    // added subjects is enough for the whole showing.
    XlsToPzFzAdded = false;
    subjects_.Open(XlsToPzDbName, XlsToPzSx);
    openedRow_ = nextRow_ = std::max(1, line_);
}

void TfrmXlsToGrd2PZ::chkAutoAddFzClick() {
    // Warns only when the box is ticked, since that is what lets a fill add new subjects to the
    // category; unticking is silent.
    if (chkAutoAddFz->isChecked())
        ShowMsg(
            "勾选了本项，则：所选区域中的红色部分（即：现有辅助科目中不存在）\r将自动被增加到辅助科"
            "目的 [" +
            subjects_.CategoryName() + "] 类中去。");
}

void TfrmXlsToGrd2PZ::btnOpenXLSClick() {
    // A cancelled choice leaves the workbook shown, and its path, as they were.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
    if (file.isEmpty()) return;
    OpenWorkbook(file);
}

bool TfrmXlsToGrd2PZ::OpenWorkbook(const QString& fileName) {
    // A file that cannot be read (the layer said why) leaves the sheet shown and its path.
    if (!pickerkit::readIntoGrid(StringGrid1, fileName)) return false;
    lblXLS->setText(fileName);
    workbook_ = true;
    // The old selection belongs to the sheet just replaced. Without the reset, a fill before the
    // next selection would take those cells from the new sheet.
    area_ = AreaRect{};
    lbl_x_y->clear();
    return true;
}

void TfrmXlsToGrd2PZ::StringGrid1ColumnMoved(int from, int to) {
    pickerkit::keepMarkColumnLast(StringGrid1, from, to);
}

// Shares its name with the free function that does the marking, hence the leading :: in the call;
// without it the name would resolve to this member, which takes no arguments. Before a workbook is
// loaded the selection is ignored and area_ stays as it was.
void TfrmXlsToGrd2PZ::MarkUnknownAuxNames() {
    if (!workbook_) return;
    area_ = pickerkit::selectedArea(StringGrid1);
    lbl_x_y->setText(q(AreaRectText(area_)));
    ::MarkUnknownAuxNames(*StringGrid1, area_, subjects_);
    StringGrid1->invalidateGrid();
}

// Marks are removed when the mouse or a key goes down and set anew when it comes up, so those of
// the previous area do not linger while a new one is being selected.
void TfrmXlsToGrd2PZ::StringGrid1MouseDown() { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2PZ::StringGrid1KeyDown(int&, vcl::ShiftState) { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2PZ::StringGrid1MouseUp() { MarkUnknownAuxNames(); }
void TfrmXlsToGrd2PZ::StringGrid1KeyUp(int&, vcl::ShiftState) { MarkUnknownAuxNames(); }

void TfrmXlsToGrd2PZ::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                          vcl::GridDrawState state) {
    pickerkit::drawAreaCell(StringGrid1, canvas, col, row, rect, state & vcl::gdFixed, area_.left);
}

void TfrmXlsToGrd2PZ::btnYESClick() {
    EntryContext* e = toolkit::VoucherEntry();
    if (!e) return;
    // The values are matched by position. The last three are all bool (credit side, add missing
    // subjects, third column is a unit price), so swapping two of them would compile without
    // complaint.
    SheetFillRequest r{XlsToPzDbName,
                       XlsToPzZy,
                       XlsToPzKjdm,
                       XlsToPzKmmc,
                       XlsToPzSx,
                       rdoGrpFX->itemIndex() == 1,
                       chkAutoAddFz->isChecked(),
                       chkSLDJ->isChecked()};
    // Works on the area stored at the last mouse or key release, and is told through workbook_
    // whether a sheet has been loaded at all.
    const SheetFillOutcome out = FillSheetAreaIntoVoucher(*e, *StringGrid1, area_, subjects_, r,
                                                          workbook_, nextRow_, openedRow_);
    // Noted before the test for a fill, so that subjects already added are reported even if no
    // lines were filled.
    if (out.subjectsAdded) XlsToPzFzAdded = true;
    StringGrid1->invalidateGrid();
    if (!out.filled) return;
    nextRow_ = out.nextRow;
    // No empty line waits after the lines written: the cursor stands on the last of them.
    e->view->MoveGridCursor(-1, std::min(nextRow_, e->LineCount()));
}
