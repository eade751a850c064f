/*
 * Builds the voucher import dialog from the controls that importkit shares, adds a year and month
 * range of its own, and runs the import behind its start button. The caller's request is kept in
 * the PzSrXls* values; FormShow copies the code rule and start period from them into the Import*
 * values, and btnYESClick adds the chosen year and months just before the run. The request
 * therefore has to be set before the window is shown. The outcome goes back through PzSrXlsDone,
 * which ShortcutResult joins with the text of the range fields.
 */
#include "opening/ui/MyPzSr_FrmXLS.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/ui/MyFit2Screen.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/ui/ShortcutDialogKit.h"

std::string PzSrXlsDbName;
std::string PzSrXlsCodeRule;
int PzSrXlsBeginYear = 0;
int PzSrXlsBeginMonth = 0;
bool PzSrXlsDone = false;
TfrmPzSr_FrmXLS* frmPzSr_FrmXLS = nullptr;

using kit::q;
using kit::s;

namespace {

const std::vector<std::string> kNotes = {"",
                                         "●对于要导入的 Excel文件的格式要求：",
                                         "",
                                         "　1)必须放在第一张 sheet 中，放在其他 sheet 无效！",
                                         "　2)列名都必须放在第一行(表的最上一行)",
                                         "　3)具体列名请点击左侧 [查看导入格式]",
                                         "　　账套的启用月份　是 1 月份的，和",
                                         "　　　　　启用月份不是 1 月份的，格式不同",
                                         "　4)允许存在其他不相关的列，如：会计科目名称。",
                                         "",
                                         "　在【数据输出－－凭证一览表】中导出凭证，",
                                         "　其导出后的 Excel文件符合这里导入的格式。",
                                         "",
                                         "●要导入的【会计科目代码】在接收方不存在时",
                                         "　将进行提示，而不会自动增加。",
                                         "",
                                         "●要导入的【辅助科目名称】在接收方不存在时",
                                         "　将自动增加。",
                                         "",
                                         "●要导入的【凭证号】在接收方已经存在时",
                                         "　将进行提示，而不会导入。",
                                         "",
                                         "　这样做的好处是：",
                                         "　允许多次、重复进行导入的操作，",
                                         "　而不会导入同号的凭证，避免误操作。"};

}  // namespace

TfrmPzSr_FrmXLS::TfrmPzSr_FrmXLS(QWidget* owner) : QDialog(owner) {
    frmPzSr_FrmXLS = this;
    setObjectName(QStringLiteral("frmPzSr_FrmXLS"));
    // The dialog's own caption is empty; its title is the big label.
    setWindowTitle(QString());
    // Has to run before the lines below: it fills c_, whose pointers are copied into the members
    // and whose middle layout receives the range row.
    importkit::build(this, QStringLiteral("从 Excel 文件导入凭证"), kNotes, c_);
    lblTitle = c_.lblTitle;
    btnFrmGS = c_.btnFrmGS;
    Label7 = c_.Label7;
    btnExcel = c_.btnExcel;
    lblXlsFile = c_.lblXlsFile;
    Label1 = c_.Label1;
    lblToZtMC = c_.lblToZtMC;
    lblYM = c_.lblYM;
    prgBar1 = c_.prgBar1;
    prgBar2 = c_.prgBar2;
    btnYES = c_.btnYES;
    btnNO = c_.btnNO;
    Label3 = c_.Label3;
    Memo1 = c_.Memo1;

    Label2 = kit::label(this, "Label2", QStringLiteral("●从 Excel 表中导入以下时间范围的凭证："));
    c_.middle->addWidget(Label2);
    edtY = pzkit::digitField(this, "edtY", 52);
    Label4 = kit::label(this, "Label4", QStringLiteral("年"));
    edtM1 = pzkit::digitField(this, "edtM1", 32);
    Label5 = kit::label(this, "Label5", QStringLiteral("月　至"));
    edtM2 = pzkit::digitField(this, "edtM2", 32);
    Label6 = kit::label(this, "Label6", QStringLiteral("月"));
    auto* range = new QHBoxLayout;
    range->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{edtY, Label4, edtM1, Label5, edtM2, Label6})
        range->addWidget(w);
    range->addStretch();
    c_.middle->addLayout(range);

    // The slots are wired nowhere else in this constructor, so this stays after the last control
    // is created.
    vcl::connectHandlers(this);
    pzkit::checkOnExit(edtY, [this] { return edtYExit(); });
    pzkit::checkOnExit(edtM1, [this] { return edtM1Exit(); });
    pzkit::checkOnExit(edtM2, [this] { return edtM2Exit(); });
    resize(720, 472);
    FitFormToScreen(this);
}

// Clears the global only while it still points here, so a dialog constructed later keeps its own
// pointer.
TfrmPzSr_FrmXLS::~TfrmPzSr_FrmXLS() {
    if (frmPzSr_FrmXLS == this) frmPzSr_FrmXLS = nullptr;
}

// Only the two labels change at once. The code rule and start period reach the import at the next
// FormShow, whereas btnYESClick reads the database name directly, so a request set on a window
// already shown would mix old and new values.
void TfrmPzSr_FrmXLS::SetShortcutRequest(const ShortcutToolRequest& request) {
    PzSrXlsDbName = request.dbName;
    PzSrXlsCodeRule = request.kjgs;
    PzSrXlsBeginYear = request.beginYear;
    PzSrXlsBeginMonth = request.beginMonth;
    lblToZtMC->setText(q(request.setName));
    lblYM->setText(q(request.periodLabel));
}

// The month is the last one of the range: for months 3 to 5 it is "5". Both texts are read from
// the fields as they stand, whether or not an import ran, so only done tells that they belong to a
// finished import.
ShortcutToolResult TfrmPzSr_FrmXLS::ShortcutResult() const {
    ShortcutToolResult r;
    r.done = PzSrXlsDone;
    r.year = s(edtY->text());
    r.month = s(edtM2->text());
    return r;
}

void TfrmPzSr_FrmXLS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for them would reset PzSrXlsDone after a finished import.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmPzSr_FrmXLS::FormShow() {
    // Cleared at each showing, so a dialog closed without a run reports no import.
    PzSrXlsDone = false;
    SetImportCodeRule(PzSrXlsCodeRule);
    ImportBeginYear = PzSrXlsBeginYear;
    ImportBeginMonth = PzSrXlsBeginMonth;
}

// The kit functions return a checker, which is called at once. Months must lie within 1 to 12, and
// the bracketed text names the field.
bool TfrmPzSr_FrmXLS::edtYExit() { return pzkit::yearCheck(edtY, "[ 年 ]")(); }
bool TfrmPzSr_FrmXLS::edtM1Exit() { return pzkit::numberCheck(edtM1, "[ 起始月 ]", 1, 12)(); }
bool TfrmPzSr_FrmXLS::edtM2Exit() { return pzkit::numberCheck(edtM2, "[ 终止月 ]", 1, 12)(); }

void TfrmPzSr_FrmXLS::ChooseWorkbook(const QString& fileName) {
    // An empty name leaves the workbook chosen earlier in place.
    if (!fileName.isEmpty()) lblXlsFile->setText(fileName);
}

void TfrmPzSr_FrmXLS::btnExcelClick() { ChooseWorkbook(importkit::chooseWorkbook(this)); }

void TfrmPzSr_FrmXLS::btnYESClick() {
    if (lblXlsFile->text().isEmpty()) {
        ShowMsg("请选择一个 Excel 文件，以便导入。");
        return;
    }
    if (edtY->text().isEmpty() || edtM1->text().isEmpty() || edtM2->text().isEmpty()) {
        ShowMsg("请输入合适的年、起止月份。");
        return;
    }
    // Text pasted past the key filters meets the same checks as text typed and left.
    if (!pzkit::allPass({{edtY, [this] { return edtYExit(); }},
                         {edtM1, [this] { return edtM1Exit(); }},
                         {edtM2, [this] { return edtM2Exit(); }}}))
        return;
    ImportYear = pzkit::numberOf(edtY);
    ImportMonthFrom = pzkit::numberOf(edtM1);
    ImportMonthTo = pzkit::numberOf(edtM2);
    // Disabled before the run starts, so that a click handled while it is in progress cannot begin
    // a second import.
    btnYES->setEnabled(false);
    const std::string file = s(lblXlsFile->text());
    const bool done = importkit::runWithProgress(
        c_, nullptr, nullptr, false, [&] { return ImportVouchersFromXls(file, PzSrXlsDbName); });
    if (!done) btnYES->setEnabled(true);
    // The button follows the value runWithProgress returned, while the result for the caller is
    // taken from ImportDone.
    PzSrXlsDone = ImportDone;
}

void TfrmPzSr_FrmXLS::btnNOClick() { close(); }

void TfrmPzSr_FrmXLS::btnFrmGSClick() { WriteImportTemplates(31); }
