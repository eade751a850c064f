/*
 * Asks which auxiliary subject should take a used account's earlier data and hands the answer back
 * as an id. ChooseAuxSubjectForAccount runs the dialog modally; a show started by the program goes
 * through showEvent to FormShow, which resets the answer and refills the combo box, and
 * btnYESClick replaces the answer before closing. The answer travels in the global Sel1FzIDChoice,
 * not in the dialog's return code, so it outlives the window.
 */
#include "accountsets/ui/MyJcKm2S_sel1FzID.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"

TfrmJcKm2S_sel1FzID* frmJcKm2S_sel1FzID = nullptr;
// Has to hold a decimal number at all times: ChooseAuxSubjectForAccount passes it to std::stoll,
// which throws on text without digits.
std::string Sel1FzIDChoice = "0";

using kit::q;

TfrmJcKm2S_sel1FzID::TfrmJcKm2S_sel1FzID(const AuxSubjectQuestion& question, QWidget* owner)
    : QDialog(owner), question_(question) {
    frmJcKm2S_sel1FzID = this;
    setObjectName(QStringLiteral("frmJcKm2S_sel1FzID"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle =
        kit::label(this, "lblTitle",
                   QStringLiteral("要对已使用的科目( ") + q(question.code) + QStringLiteral(" ") +
                       q(question.name) + QStringLiteral(" )设置属性"));
    kit::titleFont(lblTitle, 21);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    root->addWidget(Memo1, 1);
    auto* choice = new QHBoxLayout;
    lblFzkm = kit::label(this, "lblFzkm", QStringLiteral("请选择一个辅助科目："));
    cmbFzkm = new QComboBox(this);
    cmbFzkm->setObjectName(QStringLiteral("cmbFzkm"));
    cmbFzkm->setMinimumWidth(260);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确认"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("放弃&Z"));
    choice->addWidget(lblFzkm);
    choice->addWidget(cmbFzkm, 1);
    choice->addWidget(btnYES);
    choice->addWidget(btnNO);
    root->addLayout(choice);
    vcl::connectHandlers(this);
    resize(665, 316);

    // FormCreate.
    kit::setLines(Memo1,
                  {"",
                   "　因该会计科目原来未启用辅助核算，并且该科目已经使用过了("
                   "如：输入了初始余额、或输入了凭证)；",
                   "", "　所以，为了保持数据勾稽关系的一致性，系统将作一些处理，即：", "",
                   "　请在以下的下拉框中选择一个辅助科目(如果没有，可以先在[辅助科目]里增加一个)，",
                   "", "　系统将把该会计科目以往的数据都放入到：该会计科目下的这个辅助科目里。", "",
                   "　注：可先选一个通用的辅助科目，如【其他】，以后通过调整分录来修正数据在各个辅"
                   "助科目的真实数据"});
    FitFormToScreen(this);
}

TfrmJcKm2S_sel1FzID::~TfrmJcKm2S_sel1FzID() {
    // Cleared only while it still points here, so destroying one window does not wipe the pointer
    // to another.
    if (frmJcKm2S_sel1FzID == this) frmJcKm2S_sel1FzID = nullptr;
}

void TfrmJcKm2S_sel1FzID::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmJcKm2S_sel1FzID::FormShow() {
    Sel1FzIDChoice.assign(1, '0');  // (a plain "0" trips a false warning of GCC 12)
    cmbFzkm->clear();
    for (const AuxChoice& c : question_.subjects)
        cmbFzkm->addItem(q(c.mc), QVariant::fromValue<qlonglong>(c.id));
    // Adding to an empty combo box makes the first entry current. Setting -1 undoes that, so
    // btnYESClick can tell that nothing was picked.
    cmbFzkm->setCurrentIndex(-1);
}

void TfrmJcKm2S_sel1FzID::btnYESClick() {
    if (cmbFzkm->currentIndex() < 0) {
        ShowMsg("请先选择一个辅助科目！\n\n如果没有，可先去【辅助科目】里增加。");
        return;
    }
    // Of two equal names the first in name order.
    const int64_t id = AuxChoiceByName(question_.subjects, kit::s(cmbFzkm->currentText()));
    // The id was looked up by the shown name, not taken from the item's data. An id of 57 is
    // stored as "57" and turned back into a number by the caller.
    Sel1FzIDChoice = std::to_string(id);
    close();
}

void TfrmJcKm2S_sel1FzID::btnNOClick() { close(); }

int64_t ChooseAuxSubjectForAccount(const AuxSubjectQuestion& question) {
    // Removes a window left over from before; deleting a null pointer does nothing.
    delete frmJcKm2S_sel1FzID;
    auto* w = new TfrmJcKm2S_sel1FzID(question);
    w->exec();
    delete w;
    frmJcKm2S_sel1FzID = nullptr;
    // Leaving without 确认 keeps the "0" written by FormShow, so the result is 0.
    return std::stoll(Sel1FzIDChoice);
}
