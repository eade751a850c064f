/*
 * Lets the user pick a workbook and imports opening balances from it into one account set. The
 * caller fills the JcYeXls globals before showing the dialog; FormShow passes the coding rule and
 * start period on to the import, and btnYESClick passes the file and the database name. The import
 * runs inside importkit::runWithProgress, and its outcome goes back to the caller through
 * JcYeXlsDone. SetImportTarget fills display labels only and has no influence on where the rows
 * go.
 */
#include "opening/ui/MyJcYE_FrmXLS.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"

std::string JcYeXlsDbName;
std::string JcYeXlsCodeRule;
int JcYeXlsBeginYear = 0;
int JcYeXlsBeginMonth = 0;
bool JcYeXlsDone = false;
// Set by the constructor and cleared by the destructor, so it is null while no such dialog exists.
TfrmJcYE_FrmXLS* frmJcYE_FrmXLS = nullptr;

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
                                         "●可以增加一列【是否导入】（不是必须的！）",
                                         "　内容为 * 或 否 的行，则不检测、也不导入，",
                                         "　这样方便多次导入。",
                                         "",
                                         "　导入成功的行，该列将被打勾，即：√",
                                         "",
                                         "●要导入的【会计科目代码】在接收方不存在时",
                                         "　将进行提示，而不会自动增加。",
                                         "",
                                         "●要导入的【辅助科目名称】在接收方不存在时",
                                         "　将自动增加。",
                                         "",
                                         "●【会计科目代码】和【辅助科目名称】相同的余额",
                                         "　在接收方已经存在时，将用 Excel 中的数据覆盖，",
                                         "　而不会再增加一行。",
                                         "",
                                         "　这样做的好处是：",
                                         "　允许多次、重复进行导入的操作，",
                                         "　而不会导入相同的数据，避免误操作。"};

}  // namespace

// The public pointers are copies of those in c_ and name the same widgets, so they can be taken
// only after build has filled c_.
TfrmJcYE_FrmXLS::TfrmJcYE_FrmXLS(QWidget* owner) : QDialog(owner) {
    frmJcYE_FrmXLS = this;
    setObjectName(QStringLiteral("frmJcYE_FrmXLS"));
    setWindowTitle(QString());
    importkit::build(this, QStringLiteral("从 Excel 文件导入初始余额"), kNotes, c_);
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
    lblPrgBarMemo1 = kit::label(this, "lblPrgBarMemo1", {});
    lblPrgBarMemo2 = kit::label(this, "lblPrgBarMemo2", {});
    // An explicit minimum of 1 lets a long row text be cut off instead of forcing the dialog wider
    // during the import.
    lblPrgBarMemo2->setMinimumWidth(1);
    c_.middle->addWidget(lblPrgBarMemo1);
    c_.middle->addWidget(lblPrgBarMemo2);
    // No button is connected by hand here, so the click handlers rest on this call; it comes after
    // the last widget has been created.
    vcl::connectHandlers(this);
    resize(720, 508);
    FitFormToScreen(this);
}

TfrmJcYE_FrmXLS::~TfrmJcYE_FrmXLS() {
    // Cleared only if it still points here, so that destroying an older dialog does not lose a
    // newer one.
    if (frmJcYE_FrmXLS == this) frmJcYE_FrmXLS = nullptr;
}

void TfrmJcYE_FrmXLS::SetImportTarget(const OpeningImportTarget& t) {
    lblToZtMC->setText(q(t.setName));
    lblYM->setText(q("[启用年月:" + std::to_string(t.beginYear) + "." +
                     std::to_string(t.beginMonth) + " 记账年月:" + std::to_string(t.jzYear) + "." +
                     std::to_string(t.jzMonth) + "]"));
}

void TfrmJcYE_FrmXLS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not run the preparation again.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmJcYE_FrmXLS::FormShow() {
    // The import call in btnYESClick carries only the file and the database name, so the coding
    // rule and start period have to be in place before it.
    SetImportCodeRule(JcYeXlsCodeRule);
    ImportBeginYear = JcYeXlsBeginYear;
    ImportBeginMonth = JcYeXlsBeginMonth;
}

void TfrmJcYE_FrmXLS::ChooseWorkbook(const QString& fileName) {
    // Cancelling the file dialog yields an empty name and keeps the workbook chosen earlier.
    if (!fileName.isEmpty()) lblXlsFile->setText(fileName);
}

void TfrmJcYE_FrmXLS::btnExcelClick() { ChooseWorkbook(importkit::chooseWorkbook(this)); }

void TfrmJcYE_FrmXLS::btnYESClick() {
    if (lblXlsFile->text().isEmpty()) {
        ShowMsg("请选择一个 Excel 文件，以便导入。");
        return;
    }
    // Disabled before the run starts and enabled again only when the run fails, so that the user
    // can correct the cause and retry.
    btnYES->setEnabled(false);
    const std::string file = s(lblXlsFile->text());
    const bool done = importkit::runWithProgress(c_, lblPrgBarMemo1, lblPrgBarMemo2, true, [&] {
        return ImportOpeningBalancesFromXls(file, JcYeXlsDbName);
    });
    if (!done) btnYES->setEnabled(true);
    // Taken over after a failed run too: ImportDone is kept apart from the return value, and the
    // caller decides by it whether to reload.
    JcYeXlsDone = ImportDone;
}

void TfrmJcYE_FrmXLS::btnNOClick() { close(); }

// A set starting in January gets template 21, any other start month 22, in line with the notes
// that the two formats differ.
void TfrmJcYE_FrmXLS::btnFrmGSClick() { WriteImportTemplates(JcYeXlsBeginMonth == 1 ? 21 : 22); }
