/*
 * Lets the operator choose a source set and copies its auxiliary subjects into the set given by
 * setTargetAccountSet. A choice passes through cmbZT_frmSelect and the selector to takeSource,
 * which leaves the source's database name in FrmQtZTSourceDb. btnYESClick checks source, target
 * and period, then hands them to ImportAuxSubjectsFromSet, which reports progress through two
 * callbacks. The state lives in globals that outlast the window, and the target must be set before
 * the import is started.
 */
#include "accountsets/ui/MyJcFz2FrmQtZT.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/AuxFromOtherSet.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"

TfrmJcFz2FrmQtZT* frmJcFz2FrmQtZT = nullptr;
std::string FrmQtZTTargetDb;
std::string FrmQtZTSourceDb;
int FrmQtZTImported = 0;
DbQuery FrmQtZTSetQuery;

using kit::q;
using kit::s;

TfrmJcFz2FrmQtZT::TfrmJcFz2FrmQtZT(QWidget* owner) : QDialog(owner) {
    frmJcFz2FrmQtZT = this;
    setObjectName(QStringLiteral("frmJcFz2FrmQtZT"));
    setWindowTitle(QString());
    setWindowFlag(Qt::Tool, true);
    setSizeGripEnabled(true);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("从其他账套导入辅助科目"));
    kit::titleFont(lblTitle, 21);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* fields = new QGridLayout;
    lblFromZT = kit::label(this, "lblFromZT", QStringLiteral("从哪个账套："));
    cmbZT_frm = new QComboBox(this);
    cmbZT_frm->setObjectName(QStringLiteral("cmbZT_frm"));
    cmbZT_frm->setMinimumWidth(260);
    lblToZT = kit::label(this, "lblToZT", QStringLiteral("导入到："));
    lblToZTMC = kit::label(this, "lblToZTMC", QString());
    kit::setTextColour(lblToZTMC, Qt::blue);
    fields->addWidget(lblFromZT, 0, 0);
    fields->addWidget(cmbZT_frm, 0, 1);
    fields->addWidget(lblToZT, 1, 0);
    fields->addWidget(lblToZTMC, 1, 1);
    root->addLayout(fields);

    chkHaveYE_frm = new QCheckBox(
        QStringLiteral(
            "只有在下面所指的年月月末有余额的辅助科目才导入(不勾选该项则导入全部辅助科目)："),
        this);
    chkHaveYE_frm->setObjectName(QStringLiteral("chkHaveYE_frm"));
    root->addWidget(chkHaveYE_frm);
    auto* period = new QHBoxLayout;
    edtY = kit::edit(this, "edtY", 4);
    edtM = kit::edit(this, "edtM", 2);
    for (QLineEdit* e : {edtY, edtM}) {
        vcl::setLatinOnly(e);
        e->setMaximumWidth(60);
    }
    lblY = kit::label(this, "lblY", QStringLiteral("年"));
    lblM = kit::label(this, "lblM", QStringLiteral("月"));
    period->addSpacing(24);
    period->addWidget(edtY);
    period->addWidget(lblY);
    period->addWidget(edtM);
    period->addWidget(lblM);
    period->addStretch();
    root->addLayout(period);
    lblMemo = kit::label(this, "lblMemo",
                         QStringLiteral("注：目标账套中已经存在的辅助科目将不会被重复导入"));
    root->addWidget(lblMemo);
    prgBar1 = new vcl::TProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setTextVisible(false);
    root->addWidget(prgBar1);
    auto* buttons = new QHBoxLayout;
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);

    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmJcFz2FrmQtZT::FormClose);
    // The exit checks and btnYESClick use the same two functions, so a period is judged by the
    // same limits on leaving a box and on starting the import.
    vcl::setExitCheck(edtY, [this] { return checkYear(); });
    vcl::setExitCheck(edtM, [this] { return checkMonth(); });
    resize(708, 309);

    // FormCreate.
    FitFormToScreen(this);
    chkHaveYE_frm->setChecked(true);
    // The globals still hold the values of an earlier window, so the result and the source are
    // reset here. FrmQtZTTargetDb is left alone because it belongs to the caller.
    FrmQtZTImported = 0;
    FrmQtZTSourceDb.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT_frm, nullptr, FrmQtZTSetQuery);
    // Attached before Fill, so that a choice reported during filling would already reach
    // takeSource.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeSource(set); };
    Selector->Fill(false);
}

TfrmJcFz2FrmQtZT::~TfrmJcFz2FrmQtZT() {
    // A window can be destroyed without finished having been emitted, so the query is closed here
    // as well; after a normal close this is a second call.
    FormClose();
    if (frmJcFz2FrmQtZT == this) frmJcFz2FrmQtZT = nullptr;
}

void TfrmJcFz2FrmQtZT::setTargetAccountSet(const QString& dbName, const QString& setName) {
    FrmQtZTTargetDb = s(dbName);
    lblToZTMC->setText(setName);
}

// True once a run has started, even if it copied nothing or failed; the caller then reloads at
// worst once too often.
bool TfrmJcFz2FrmQtZT::subjectsStored() const { return FrmQtZTImported != 0; }

void TfrmJcFz2FrmQtZT::FormShow() {}

void TfrmJcFz2FrmQtZT::FormClose() { CloseDbQuery(FrmQtZTSetQuery, true); }

void TfrmJcFz2FrmQtZT::btnNOClick() { close(); }

void TfrmJcFz2FrmQtZT::cmbZT_frmSelect() {
    if (cmbZT_frm->currentIndex() < 0) return;
    Selector->ItemChosen();
}

void TfrmJcFz2FrmQtZT::takeSource(const std::optional<ChosenAccountSet>& set) {
    // SourceSet keeps the choice even when its database is not found. Whether the source is usable
    // is told by FrmQtZTSourceDb, which is empty when nothing is chosen or AccountSetDbExists
    // refuses the file.
    SourceSet = set;
    FrmQtZTSourceDb = set ? set->dbName : std::string();
    if (!FrmQtZTSourceDb.empty() && !AccountSetDbExists(FrmQtZTSourceDb, true))
        FrmQtZTSourceDb.clear();
}

void TfrmJcFz2FrmQtZT::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmJcFz2FrmQtZT::edtMKeyPress(char32_t& key) {
    // The month filter gets the text and the selection along with the key, while the year filter
    // looks at the key alone.
    const vcl::EditState st = vcl::editStateOf(edtM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

bool TfrmJcFz2FrmQtZT::checkYear() {
    // Both length limits are 4, so 2024 is accepted and 24 is refused.
    return CheckTextLengthRange("[ 年 ]", s(edtY->text()), 4, 4, "-1", "-1");
}

bool TfrmJcFz2FrmQtZT::checkMonth() { return CheckFloatText("[ 月 ]", s(edtM->text()), 1, 12); }

void TfrmJcFz2FrmQtZT::edtYExit() {
    if (!checkYear()) edtY->setFocus();
}

void TfrmJcFz2FrmQtZT::edtMExit() {
    if (!checkMonth()) edtM->setFocus();
}

void TfrmJcFz2FrmQtZT::btnYESClick() {
    if (FrmQtZTSourceDb.empty() || cmbZT_frm->currentIndex() < 0) {
        ShowMsg("请先选择一个有效的账套！");
        return;
    }
    // The database names are compared, not the names shown, so two sets with the same display name
    // can still be told apart.
    if (SameAccountSetDb(FrmQtZTSourceDb, FrmQtZTTargetDb)) {
        ShowMsg("不能选择自身账套！");
        return;
    }
    AuxImportChoice choice;
    choice.onlyWithBalance = chkHaveYE_frm->isChecked();
    // The period counts only with the balance option; without it the boxes may stay empty and year
    // and month keep the defaults of AuxImportChoice.
    if (choice.onlyWithBalance) {
        if (edtY->text().trimmed().isEmpty() || edtM->text().trimmed().isEmpty()) {
            ShowMsg("请输入年、月");
            return;
        }
        // The month's end is read only for a period the boxes accept.
        if (!checkYear()) {
            vcl::sendKeyboardTo(edtY);
            return;
        }
        if (!checkMonth()) {
            vcl::sendKeyboardTo(edtM);
            return;
        }
        // toInt reads base 10, so a month typed as 09 gives 9.
        choice.year = edtY->text().trimmed().toInt();
        choice.month = edtM->text().trimmed().toInt();
    }
    // Set before the copy starts, so subjectsStored also answers true when the run ends early with
    // a negative count.
    FrmQtZTImported = 1;
    prgBar1->setValue(0);
    const int count = ImportAuxSubjectsFromSet(
        FrmQtZTSourceDb, FrmQtZTTargetDb, choice,
        [this](int rows) {
            // The range is at least 100 and otherwise one more than the rows: 30 rows give 100,
            // 250 rows give 251. One step per row thus stops short of the end, and the bar is
            // filled after the import returns.
            prgBar1->setRange(0, std::max(100, rows + 1));
            prgBar1->setValue(0);
        },
        [this] { prgBar1->stepBy(1); });
    // A negative count means the import did not complete; the button stays enabled, so the
    // operator can start it again from this window.
    if (count < 0) return;
    prgBar1->setValue(prgBar1->maximum());
    // A completed run, even one with a count of 0, ends the imports of this window; another needs
    // a new window.
    btnYES->setEnabled(false);
    ShowMsg(AuxImportDoneMessage(count));
}
