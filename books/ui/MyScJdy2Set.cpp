/*
 * Lays out the workbook-format dialog in code and turns its controls into a BalanceSheetOptions
 * value. The caller's side arrives through JdySetFz, JdySetDspAll and JdySetSortFz, which have to
 * be set before the box is shown because FormShow builds the layout list and the heading sample
 * from them. A click in either radio group redraws the sample. 确定 goes through only when both
 * decimals fields pass their range check, and the outcome is left in JdySetOK; Options() collects
 * the choices from the controls separately.
 */
#include "books/ui/MyScJdy2Set.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "platform/vcl/WindowPlacement.h"

TfrmScJdy2Set* frmScJdy2Set = nullptr;
int JdySetOK = 0;
bool JdySetFz = false;
bool JdySetDspAll = false;
bool JdySetSortFz = false;

using kit::q;
using kit::s;

namespace {
// Gives a decimals field as a whole number from 2 to 4. Text that is no number, or a value outside
// the range, gives the fallback, so Options() gets a usable count even if the leaving check has
// not run. A parsed 3.7 is cut to 3; a 5 with fallback 2 gives 2.
int decimalsIn(const QLineEdit* edit, int fallback) {
    const std::optional<double> v = num::parse(s(edit->text()));
    return v && *v >= 2 && *v <= 4 ? int(*v) : fallback;
}
}  // namespace

TfrmScJdy2Set::TfrmScJdy2Set(QWidget* owner) : QDialog(owner) {
    frmScJdy2Set = this;
    setObjectName(QStringLiteral("frmScJdy2Set"));
    setWindowTitle(QStringLiteral("格式设置"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    kit::designFont(this, 13);

    Label1 = kit::label(this, "Label1", QStringLiteral("报表标题："));
    edtTitle = kit::edit(this, "edtTitle", 0);
    edtTitle->setText(QStringLiteral("借贷余一览表"));
    vcl::setChineseAllowed(edtTitle);
    Label2 = kit::label(this, "Label2", QStringLiteral("表头格式："));
    rdoGrpGS = new TRadioGroup(QString(), this);
    rdoGrpGS->setObjectName(QStringLiteral("rdoGrpGS"));
    rdoGrpGS->setMinimumSize(620, 92);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumHeight(96);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    Label3 = kit::label(Panel1, "Label3", QStringLiteral("数量或外币"));
    rdoGrpSW = new TRadioGroup(QString(), Panel1);
    rdoGrpSW->setObjectName(QStringLiteral("rdoGrpSW"));
    rdoGrpSW->setMinimumSize(150, 40);
    p1->addWidget(Label3);
    p1->addWidget(rdoGrpSW);
    p1->addStretch(1);

    Label4 = kit::label(this, "Label4", QStringLiteral("数量/外币小数位数："));
    edtDot_SL = kit::edit(this, "edtDot_SL", 1);
    // The starting texts, 2 here and 4 for the prices, equal the fallbacks in Options(), so an
    // unreadable field counts like an untouched one. Change them together.
    edtDot_SL->setText(QStringLiteral("2"));
    edtDot_SL->setFixedWidth(36);
    vcl::setLatinOnly(edtDot_SL);
    Label5 = kit::label(this, "Label5", QStringLiteral("单价/汇率小数位数："));
    edtDot_DJ = kit::edit(this, "edtDot_DJ", 1);
    edtDot_DJ->setText(QStringLiteral("4"));
    edtDot_DJ->setFixedWidth(36);
    vcl::setLatinOnly(edtDot_DJ);
    chkZero = new QCheckBox(QStringLiteral("为０的单元格显示为空"), this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    btnYes = kit::button(this, "btnYes", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));

    auto* root = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    title->addWidget(Label1);
    title->addWidget(edtTitle, 1);
    root->addLayout(title);
    auto* layouts = new QHBoxLayout;
    layouts->addWidget(Label2, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(rdoGrpGS);
    right->addWidget(Memo1, 1);
    layouts->addLayout(right, 1);
    root->addLayout(layouts, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(Panel1);
    options->addWidget(Label4);
    options->addWidget(edtDot_SL);
    options->addWidget(Label5);
    options->addWidget(edtDot_DJ);
    options->addWidget(chkZero);
    options->addStretch(1);
    root->addLayout(options);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);

    vcl::setExitCheck(edtDot_SL, [this] { return edtDot_SLExit(); });
    vcl::setExitCheck(edtDot_DJ, [this] { return edtDot_DJExit(); });
    resize(773, 257);
    vcl::connectHandlers(this);
    // Comes last because it fills rdoGrpSW, which has to exist by then.
    FormCreate();
}

TfrmScJdy2Set::~TfrmScJdy2Set() {
    // Cleared only while it still points here: a second box would have taken the pointer over in
    // its constructor, and that one must stay reachable.
    if (frmScJdy2Set == this) frmScJdy2Set = nullptr;
}

void TfrmScJdy2Set::FormCreate() {
    rdoGrpSW->setItems({QStringLiteral("数量"), QStringLiteral("外币")}, 2);
    rdoGrpSW->setItemIndex(0);
    FitFormToScreen(this);
}

void TfrmScJdy2Set::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmScJdy2Set::FormShow() {
    // Hiding the panel does not reset rdoGrpSW: its choice is kept, and Options() still reads it.
    Panel1->setVisible(JdySetFz && JdySetDspAll);
    QStringList items;
    for (const std::string& item : BalanceLayoutItems(JdySetFz, JdySetDspAll)) items << q(item);
    rdoGrpGS->setItems(items, 4);
    // The list depends on both flags and is rebuilt for each showing, so the layout starts from
    // the default again, unlike the title and the decimals. The index is set after the items and
    // before the sample, which reads it.
    rdoGrpGS->setItemIndex(DefaultBalanceLayoutItem(JdySetFz, JdySetDspAll));
    ShowJdyHeaderSample();
}

void TfrmScJdy2Set::CentreOver(QWidget* form) {
    // Without a form the active window is used; without that one too, the box goes to the middle
    // of the screen.
    if (!form) form = QApplication::activeWindow();
    if (!form) {
        CenterFormOnScreen(this);
        return;
    }
    // By the size the box has once shown: it grows as it is first laid out in the screen's fonts.
    vcl::centreOn(this, form);
}

BalanceSheetOptions TfrmScJdy2Set::Options() const {
    BalanceSheetOptions o;
    o.layout = rdoGrpGS->itemIndex() + 1;
    // Both flags are read at the time of the call, not when the box was shown, so they must still
    // hold the values of that showing.
    o.auxiliaryLevel = JdySetFz;
    o.auxiliaryFirst = JdySetSortFz;
    o.title = s(edtTitle->text());
    o.foreign = rdoGrpSW->itemIndex() == 1;
    o.quantityDecimals = decimalsIn(edtDot_SL, 2);
    o.priceDecimals = decimalsIn(edtDot_DJ, 4);
    o.zeroEmpty = chkZero->isChecked();
    return o;
}

void TfrmScJdy2Set::ShowJdyHeaderSample() {
    // Counted from 0, so 5 is 格式六 and 8 is 格式九.
    const int item = rdoGrpGS->itemIndex();
    // 格式六 and 格式九 are wider than the box.
    const bool wide = item == 5 || item == 8;
    Memo1->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The two widest headings are meant to be scrolled through sideways.
    Memo1->setProperty(kit::kScrollsSidewaysProperty, wide);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sample depends on both radio groups and on JdySetSortFz, which is why both click
    // handlers end here.
    kit::setLines(Memo1, BalanceHeaderSample(item, JdySetSortFz, rdoGrpSW->itemIndex() == 1));
}

void TfrmScJdy2Set::rdoGrpSWClick() { ShowJdyHeaderSample(); }
void TfrmScJdy2Set::rdoGrpGSClick() { ShowJdyHeaderSample(); }

void TfrmScJdy2Set::edtDot_SLKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtDot_SL);
    // The range 2 to 4 is not tested while typing but in edtDot_SLExit.
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmScJdy2Set::edtDot_DJKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtDot_DJ);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

bool TfrmScJdy2Set::edtDot_SLExit() {
    // Runs on leaving the field and again from btnYesClick. The bounds are those of decimalsIn and
    // have to change with them.
    return CheckFloatText("小数位数", s(edtDot_SL->text()), 2, 4);
}

bool TfrmScJdy2Set::edtDot_DJExit() {
    return CheckFloatText("小数位数", s(edtDot_DJ->text()), 2, 4);
}

void TfrmScJdy2Set::btnYesClick() {
    // The decimals are checked again: 确定 may be clicked while a field still holds a bad value.
    if (!edtDot_SLExit()) {
        // Returning before JdySetOK is set leaves the box open with the keyboard in the first
        // field that failed.
        vcl::sendKeyboardTo(edtDot_SL);
        return;
    }
    if (!edtDot_DJExit()) {
        vcl::sendKeyboardTo(edtDot_DJ);
        return;
    }
    JdySetOK = 1;
    QDialog::accept();
}

void TfrmScJdy2Set::btnNOClick() {
    JdySetOK = 0;
    // The qualified call goes past this class's own reject(), so the result has to be cleared here
    // as well.
    QDialog::reject();
}

void TfrmScJdy2Set::reject() {
    // The close box and Esc count as 退出.
    JdySetOK = 0;
    QDialog::reject();
}
