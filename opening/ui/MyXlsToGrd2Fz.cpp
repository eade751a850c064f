/*
 * Turns a selection in a workbook grid into auxiliary subjects of one account set. Pressing the
 * mouse or a key clears the old marks, releasing it records the selected area and marks its rows
 * against the chosen category, and btnYESClick hands the same grid, area and category to
 * StorePickedSubjects. Between these steps the window keeps area_ and workbook_, which a
 * successful load sets afresh. The opener names the database through setTargetAccountSet before
 * rows are marked, and asks subjectsStored afterwards whether it has to reload.
 */
#include "opening/ui/MyXlsToGrd2Fz.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "opening/SheetAreaPick.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/ui/PickerKit.h"

std::string XlsFzDbName;
bool XlsFzChanged = false;
TfrmXlsToGrd2Fz* frmXlsToGrd2Fz = nullptr;

using kit::q;
using kit::s;

namespace {

// kCaptions and kCategories run in parallel: the position of the radio item picks both, so item 1
// is 实物 with number 3 and item 5 is 固定资产 with 13. The numbers are not in ascending order. A new or
// moved item must change both arrays, and a new one also the count 7 in the constructor,
// ChosenCategory and btnYESClick.
const char* const kCaptions[] = {"户头", "实物", "项目", "部门", "单位", "固定资产", "摊提项"};
const int kCategories[] = {1, 3, 5, 6, 7, 13, 9};
const char* const kChooseCategory = "请先选择要存入的辅助科目类别[单位、实物、、、]！";

// The full-width space takes several bytes in UTF-8, so it is appended as a string n times;
// std::string's fill constructor repeats a single char only. Zero or a negative n gives an empty
// string.
std::string spaces(int n) {
    std::string b;
    for (int i = 0; i < n; ++i) b += "　";
    return b;
}

}  // namespace

TfrmXlsToGrd2Fz::TfrmXlsToGrd2Fz(QWidget* owner) : QDialog(owner) {
    frmXlsToGrd2Fz = this;
    setObjectName(QStringLiteral("frmXlsToGrd2Fz"));
    setWindowTitle(QStringLiteral("选取电子表的局部数据填入辅助科目"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("选取电子表的局部数据填入辅助科目"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("color: rgb(128, 128, 0); background: transparent"));
    Memo1->setFixedHeight(80);
    kit::setLines(Memo1,
                  {"", "　①　操作步骤：选择一个_Excel文件　→　鼠标选取区域　→　填入辅助科目；",
                   "　②　可以拖动列头以调整列的前后顺序；" + spaces(20) +
                       "④　当选中１列时，表示：辅助科目名称；",
                   "　③　至少应该选中１列；选中后、红色表示对应单元的名称不存在；" + spaces(8) +
                       "⑤　当选中２列时，表示：辅助科目名称、计量单位"});
    root->addWidget(Memo1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    btnOpenXLS = kit::button(Panel1, "btnOpenXLS", QStringLiteral("选择一个Excel文件"));
    btnOpenXLS->setMinimumWidth(145);
    lblXLS = kit::label(Panel1, "lblXLS", {});
    lblXLS->setMinimumWidth(1);
    lbl_x_y = kit::label(Panel1, "lbl_x_y", {});
    p1->addWidget(btnOpenXLS);
    p1->addWidget(lblXLS, 1);
    p1->addWidget(lbl_x_y);
    root->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    btnYES = kit::button(Panel2, "btnYES", QStringLiteral("填入辅助科目"));
    btnYES->setMinimumWidth(145);
    rdoGrpFzLB = new TRadioGroup(QString(), Panel2);
    rdoGrpFzLB->setObjectName(QStringLiteral("rdoGrpFzLB"));
    QStringList items;
    for (const char* c : kCaptions) items << QString::fromUtf8(c);
    rdoGrpFzLB->setItems(items, 7);
    chkMcUnit = new QCheckBox(QStringLiteral("有两列时为名称、计量单位（不勾则只是名称）"), Panel2);
    chkMcUnit->setObjectName(QStringLiteral("chkMcUnit"));
    p2->addWidget(btnYES);
    p2->addWidget(rdoGrpFzLB, 1);
    p2->addWidget(chkMcUnit);
    root->addWidget(Panel2);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);
    pickerkit::setUpAreaGrid(StringGrid1);
    // 填入 stands among the options, above the grid whose chosen area it takes: Tab reaches it from
    // the grid.
    vcl::tabSequence({StringGrid1, btnYES});
    // Stands after the last child has been made and named; the constructor makes no signal
    // connection of its own.
    vcl::connectHandlers(this);
    resize(993, 667);
    FitFormToScreen(this);
}

QWidget* NewXlsToGrd2Fz(QWidget* owner) { return new TfrmXlsToGrd2Fz(owner); }

TfrmXlsToGrd2Fz::~TfrmXlsToGrd2Fz() {
    // A window made later has taken over the global, and destroying the earlier one must not blank
    // that pointer.
    if (frmXlsToGrd2Fz == this) frmXlsToGrd2Fz = nullptr;
}

// The set's name is ignored. The database name goes into a global, so it holds for every instance
// and outlasts this window.
void TfrmXlsToGrd2Fz::setTargetAccountSet(const QString& dbName, const QString&) {
    XlsFzDbName = s(dbName);
}

bool TfrmXlsToGrd2Fz::subjectsStored() const { return XlsFzChanged; }

// Returns 0 when the index lies outside 0 to 6. No entry of kCategories is 0, so callers can test
// the result as a condition; item 3, 部门, gives 6.
int TfrmXlsToGrd2Fz::ChosenCategory() const {
    const int i = rdoGrpFzLB->itemIndex();
    return i >= 0 && i < 7 ? kCategories[i] : 0;
}

void TfrmXlsToGrd2Fz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event, a spontaneous one. Running FormShow
    // then would clear XlsFzChanged and lose the news of subjects already stored.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmXlsToGrd2Fz::FormShow() { XlsFzChanged = false; }

bool TfrmXlsToGrd2Fz::OpenWorkbook(const QString& fileName) {
    // A file that cannot be read (the layer said why) leaves the sheet shown and its path.
    if (!pickerkit::readIntoGrid(StringGrid1, fileName)) return false;
    lblXLS->setText(fileName);
    workbook_ = true;
    // The old coordinates belong to the previous sheet and would point at unrelated cells of the
    // new one.
    area_ = AreaRect{};
    lbl_x_y->clear();
    return true;
}

void TfrmXlsToGrd2Fz::btnOpenXLSClick() {
    // A cancelled choice leaves the workbook shown, and its path, as they were: emptying the
    // path alone left a sheet on screen that storing then said was never chosen.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
    if (file.isEmpty()) return;
    OpenWorkbook(file);
}

void TfrmXlsToGrd2Fz::StringGrid1ColumnMoved(int from, int to) {
    pickerkit::keepMarkColumnLast(StringGrid1, from, to);
}

void TfrmXlsToGrd2Fz::MarkPickedRows() {
    if (lblXLS->text().isEmpty() || !workbook_) return;
    area_ = pickerkit::selectedArea(StringGrid1);
    // The area is recorded and displayed before the category is checked, so it survives the
    // message below, and btnYESClick passes it on once a category has been chosen.
    lbl_x_y->setText(q(AreaRectText(area_)));
    if (!ChosenCategory()) {
        ShowMsg(kChooseCategory);
        return;
    }
    MarkSubjectRows(*StringGrid1, area_, XlsFzDbName, ChosenCategory());
    StringGrid1->invalidateGrid();
}

// Mouse and keyboard work alike: the press removes the marks of the former area, the release reads
// and marks the new one. The key handlers do not look at which key it was.
void TfrmXlsToGrd2Fz::StringGrid1MouseDown() { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2Fz::StringGrid1KeyDown(int&, vcl::ShiftState) { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2Fz::StringGrid1MouseUp() { MarkPickedRows(); }
void TfrmXlsToGrd2Fz::StringGrid1KeyUp(int&, vcl::ShiftState) { MarkPickedRows(); }

void TfrmXlsToGrd2Fz::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                          vcl::GridDrawState state) {
    pickerkit::drawAreaCell(StringGrid1, canvas, col, row, rect, state & vcl::gdFixed, area_.left);
}

void TfrmXlsToGrd2Fz::btnYESClick() {
    // Covers a selection that no release has recorded since the workbook was loaded: area_.left is
    // then still not positive, and the grid is asked directly.
    if (workbook_ && area_.left <= 0) area_ = pickerkit::selectedArea(StringGrid1);
    const int i = rdoGrpFzLB->itemIndex();
    const std::string caption = i >= 0 && i < 7 ? kCaptions[i] : "";
    // The call is made even without a category or a workbook, with 0, an empty caption or false as
    // arguments; this method shows no message of its own.
    const PickOutcome out =
        StorePickedSubjects(*StringGrid1, area_, XlsFzDbName, ChosenCategory(), caption,
                            chkMcUnit->isChecked(), workbook_ && !lblXLS->text().isEmpty());
    StringGrid1->invalidateGrid();
    // Set but never reset here, so a later attempt that writes nothing does not hide an earlier
    // success of the same showing.
    if (out.written) XlsFzChanged = true;
}
