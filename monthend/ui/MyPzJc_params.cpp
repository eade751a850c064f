/*
 * Shows the check options as 19 tick boxes and stores them in the ini file, where "0" means ticked
 * and "1" not ticked. The order of rp::CheckOptions is the common index: captions, boxes and the
 * values read from the file all follow it, while separate key lists set the order on screen and
 * the order of writing. box() leads from a key to its widget. Changes stay in the dialog until
 * btnConfirmClick writes them, and leaving by btnCancel drops them.
 */
#include "monthend/ui/MyPzJc_params.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/datacheck/DataCheck.h"
#include "monthend/ui/MyPzJc_zdy.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"

using kit::q;

namespace {

namespace rp = ini::runparams;

// Caption of each box, in the order of rp::CheckOptions.
const char* const kCaptions[19] = {
    "检测账套的单位名称、主管、会计、、、等是否完整",
    "检测 [会计科目] 的类别与正常余额方向的一致性（如：收入类科目应为贷方）",
    "检测 [期末自动生成凭证设置] 中收支结转是否遗漏了科目？",
    "检测 [期末自动生成凭证设置] 中顺序是否正确？",
    "检测收支科目年初是否还有余额？",
    "检测收支科目结账后是否借贷相等？",
    "检测库存单价是否为负、库存数量是否为负数（仅检测记账年月）？",
    "检测年初余额中，是否存在有金额而无数量的实物（是否勾选不影响对启用年的检测）",
    "检测凭证中对收支科目记入的方向是否正确？",
    "检测摘要是否为空？",
    "检测含有货币科目的凭证是否有多借多贷？",
    "检测业务逻辑是否正确（如：是否将生产成本直接转入费用类或权益类科目）",
    "清理因改变科目属性引起的数据不一致问题（注：每次使用时均需勾选并保存）　→",
    "户头/日记账",
    "实物(或数量)",
    "项目",
    "部门",
    "单位",
    "只检测同类科目（如：原材料、库存商品为同类；库存商品、主营收入则不同类）",
};

// The dialog's rows from the top: the first box, Check_Clean with 说明 beside it, the rest.
const char* const kRowOrder[] = {rp::CheckZtDwmc,     rp::CheckClean,       rp::CheckKjkmLbFx,
                                 rp::CheckAutoPzKjkm, rp::CheckAutoPzOrder, rp::CheckJdyYe0,
                                 rp::CheckJdyJdph,    rp::CheckJdyNega,     rp::CheckJdySL,
                                 rp::CheckPzSzFx,     rp::CheckPzZy,        rp::CheckPzMultiJD,
                                 rp::CheckPzLogic};

// The order in which the keys are written.
const char* const kWriteOrder[19] = {
    rp::CheckZtDwmc, rp::CheckKjkmLbFx, rp::CheckAutoPzKjkm, rp::CheckAutoPzOrder,
    rp::CheckJdyYe0, rp::CheckJdyJdph,  rp::CheckJdyNega,    rp::CheckJdySL,
    rp::CheckPzSzFx, rp::CheckPzZy,     rp::CheckPzMultiJD,  rp::CheckPzLogic,
    rp::CheckClean,  rp::CheckFzHt,     rp::CheckFzSw,       rp::CheckFzXm,
    rp::CheckFzBm,   rp::CheckFzDw,     rp::CheckFzSameLB};

// Finds a key's place in rp::CheckOptions, ignoring case, or gives -1. That number also indexes
// kCaptions and boxes, so a key added, removed or moved must change in all of them together, along
// with the count 19.
int indexOf(const char* key) {
    for (int i = 0; i < 19; ++i)
        if (gbk::equalNoCase(rp::CheckOptions[i], key)) return i;
    return -1;
}

const char* captionOf(const char* key) {
    const int i = indexOf(key);
    return i < 0 ? "" : kCaptions[i];
}

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<std::string>& explanation() {
    static const std::vector<std::string> lines{
        "",
        "　假设有如下数据：",
        "",
        "　会计科目　　属性　辅助科目　金额",
        "　－－－－－－－－－－－－－－－－",
        "　银行存款　　户头　工行　　　1000",
        "　银行存款　　户头　农行　　　2000",
        "　银行存款　　户头　建行　　　3000",
        "",
        "　此时把属性设为（无），则数据变为：",
        "",
        "　会计科目　　属性　辅助科目　金额",
        "　－－－－－－－－－－－－－－－－",
        "　银行存款　（无）　工行　　　1000",
        "　银行存款　（无）　农行　　　2000",
        "　银行存款　（无）　建行　　　3000",
        "",
        "　可见，为安全起见，系统还是保留了具体的辅助科目。",
        "　　　　　注：若原来有数量，则数量信息也仍被保留。",
        "",
        "　若有类似上述情况（或其他原因引起的属性不一致现象），请做以下选择：",
        "",
        "1)如果是误操作，则应：去会计科目设置处把属性更改回来！",
        "　　　当尚未录入该会计科目的初余、凭证时，其内部数据将被完整恢复！",
        "",
        "2)若不是误操作，则应：勾选本项、保存，再去运行 [凭证检查]，这样：",
        "　　　多个空白的辅助科目将被合并，各处数据将保持一致。",
        "",
        "　该选项每次需要时勾选并保存、且每次只能处理一个账套！"};
    return lines;
}

}  // namespace

TfrmPzJc_params::TfrmPzJc_params(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPzJc_params"));
    setWindowTitle(QString());
    setWindowFlag(Qt::Tool);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblMemo = kit::label(this, "lblMemo",
                         QStringLiteral("　大部分情况下，按照 [默认选择] "
                                        "即可查出可能的错误、或提示（必查项不在以下列表中）。"));
    lblMemo->setWordWrap(true);
    root->addWidget(lblMemo);
    // All the boxes are created before any is placed, because the layout code below fetches them
    // by key through box().
    for (int i = 0; i < 19; ++i) {
        boxes[size_t(i)] = new QCheckBox(q(captionOf(rp::CheckOptions[i])), this);
        boxes[size_t(i)]->setObjectName(QStringLiteral("chk") +
                                        QString::fromLatin1(rp::CheckOptions[i]));
    }
    auto* panel = new QGridLayout;
    int row = 0;
    btnMemo = kit::button(this, "btnMemo", QStringLiteral("说明"));
    for (const char* key : kRowOrder) {
        panel->addWidget(box(key), row, 0);
        // Compares addresses, not text. This holds because the entry in kRowOrder comes from the
        // same constant; a literal with the same spelling need not match.
        if (key == rp::CheckClean) panel->addWidget(btnMemo, row, 1, Qt::AlignLeft);
        ++row;
    }
    lblFz = kit::label(this, "lblFz", QStringLiteral("检测多个会计科目是否共用同一个辅助科目？"));
    panel->addWidget(lblFz, row++, 0);
    auto* kinds = new QHBoxLayout;
    // These five and CheckFzSameLB are missing from kRowOrder because they are placed by hand: 13
    // rows plus 5 plus 1 make up the 19 boxes.
    for (const char* key :
         {rp::CheckFzHt, rp::CheckFzSw, rp::CheckFzXm, rp::CheckFzBm, rp::CheckFzDw})
        kinds->addWidget(box(key));
    kinds->addStretch();
    panel->addLayout(kinds, row++, 0, 1, 2);
    panel->addWidget(box(rp::CheckFzSameLB), row++, 0, 1, 2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Over the right part of the boxes when shown.
    panel->addWidget(Memo1, 0, 2, row, 1);
    panel->setColumnStretch(2, 1);
    root->addLayout(panel, 1);
    auto* buttons = new QHBoxLayout;
    btnZdy = kit::button(this, "btnZdy", QStringLiteral("自定义检查"));
    btnDefault = kit::button(this, "btnDefault", QStringLiteral("默认选择"));
    btnConfirm = kit::button(this, "btnConfirm", QStringLiteral("保存&S"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("退出&Z"));
    buttons->addWidget(btnZdy);
    buttons->addStretch();
    for (QPushButton* b : {btnDefault, btnConfirm, btnCancel}) buttons->addWidget(b);
    root->addLayout(buttons);
    resize(713, 570);
    vcl::tabJob(btnConfirm);
    vcl::connectHandlers(this);

    // FormCreate.
    Memo1->setPalette(palette());
    // Has to agree with the button's first caption, since btnMemoClick takes the caption as its
    // record of whether the text is showing.
    Memo1->hide();
    kit::setLines(Memo1, explanation());
    const auto values = ReadCheckOptions(GetIniFileName());
    // The values come back in rp::CheckOptions order. Anything other than "0" leaves the box
    // unticked.
    for (int i = 0; i < 19; ++i) boxes[size_t(i)]->setChecked(values[size_t(i)] == "0");
    FitFormToScreen(this);
}

// Gives null for a key that is not in rp::CheckOptions. The callers here use the result without a
// test, so the keys in kRowOrder and kWriteOrder must all be found there.
QCheckBox* TfrmPzJc_params::box(const char* key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : boxes[size_t(i)];
}

// Changes the ticks on screen only; the defaults reach the file when they are saved with
// btnConfirm.
void TfrmPzJc_params::btnDefaultClick() {
    for (int i = 0; i < 19; ++i)
        boxes[size_t(i)]->setChecked(ini::DefaultOf(rp::Section, rp::CheckOptions[i]) == "0");
}

// The caption holds the state: 收起 means the text is showing. Rewording it in one place alone would
// break the toggle.
void TfrmPzJc_params::btnMemoClick() {
    const bool shown = btnMemo->text() == QStringLiteral("收起");
    Memo1->setVisible(!shown);
    btnMemo->setText(shown ? QStringLiteral("说明") : QStringLiteral("收起"));
}

void TfrmPzJc_params::btnConfirmClick() {
    const std::string file = GetIniFileName();
    // Writes every key, changed or not. A box whose key is missing from kWriteOrder would show a
    // tick that is never stored.
    for (const char* key : kWriteOrder)
        IniWriteString(file, rp::Section, key, box(key)->isChecked() ? "0" : "1");
    // The message comes after the keys are written and before accept(), so the user reads it with
    // the dialog still open.
    if (box(rp::CheckClean)->isChecked())
        ShowMsg(
            "提示：\r\r为安全起见，[清理因改变科目属性引起的数据不一致问题] \r\r"
            "该选项只生效一次，当实际运行凭证检查后失效，\r\r需要时须再次勾选并保存！");
    accept();
}

void TfrmPzJc_params::btnCancelClick() { reject(); }

// The editor runs modally on top of this dialog and is destroyed on return. Opening it neither
// saves nor alters the ticks here.
void TfrmPzJc_params::btnZdyClick() {
    TfrmPzJc_zdy editor(this);
    editor.exec();
}
