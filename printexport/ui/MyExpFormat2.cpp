/*
 * Builds the settings grid from a table and moves the values between its controls, plain text and
 * the ini file. The constructor walks rows(), picks a combo box, check box or edit by the key's
 * type and registers it in controls_, the map that the value code works from. setValue and Values
 * are the two directions between text and controls; defaults, loading and saving run them over
 * ExpAllKeys. The constructor fills in the defaults, and the first show then lays the saved values
 * over them.
 */
#include "printexport/ui/MyExpFormat2.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/IniDefaults.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/fullexport/ExpAllSettings.h"

// Set as the constructor's last step and cleared by the destructor, so it is null while no
// finished window exists.
TfrmExpFormat2* frmExpFormat2 = nullptr;

using kit::q;
using kit::s;

namespace {

// The index is the kind's column number, so the order must match heads in the constructor, and the
// loops there and in allKinds count on five entries.
const char* const kKinds[] = {"PZ", "ZZ", "MX_3L", "MX_SL", "RJZ"};

// One grid line. The kind column counts from 0 and lands in grid column kind + 1, because column 0
// holds the caption. keys must not be empty: the constructor reads keys.front().
struct Row {
    const char* caption;
    std::vector<std::pair<int, std::string>> keys;  // kind column, key
};

// Spells out a setting that all five kinds have: "Paper_" gives {0, "Paper_PZ"} through {4,
// "Paper_RJZ"}.
std::vector<std::pair<int, std::string>> allKinds(const std::string& family) {
    std::vector<std::pair<int, std::string>> out;
    for (int k = 0; k < 5; ++k) out.push_back({k, family + kKinds[k]});
    return out;
}

const std::vector<Row>& rows() {
    // Built on the first call and kept, in the order the rows appear on screen. The 摘要 width keys
    // are written out by hand because the last ends in a lower-case "rjz", which allKinds would
    // turn into "RJZ"; typeOf and the map lookups in Values and saving tell the two apart.
    static const std::vector<Row> table = {
        {"纸张类型", allKinds("Paper_")},
        {"纸张横向打印[不选则：纵向]", allKinds("PageOrient_")},
        {"页面水平居中", allKinds("PageCenterH_")},
        {"页面垂直居中", allKinds("PageCenterV_")},
        {"每页凭证左边距[Excel单位]", {{0, "LeftMargin_PZ"}}},
        {"每页凭证上边距[Excel单位]", {{0, "TopHeightPerSht_PZ"}}},
        {"字体名称", allKinds("FontName_")},
        {"字体大小", allKinds("FontSize_")},
        {"每行行高[Excel单位]", allKinds("RowHeight_")},
        {"[摘要]栏宽[Excel单位]",
         {{0, "ColWidth_ZY_PZ"},
          {1, "ColWidth_ZY_ZZ"},
          {2, "ColWidth_ZY_MX_3L"},
          {3, "ColWidth_ZY_MX_SL"},
          {4, "ColWidth_ZY_rjz"}}},
        {"[会计科目名称]栏宽[Excel单位]", {{0, "ColWidth_kjmc_PZ"}}},
        {"[数量]栏宽[Excel单位]", {{0, "ColWidth_SL_PZ"}, {3, "ColWidth_SL_MX_SL"}}},
        {"[单价]栏宽[Excel单位]", {{3, "ColWidth_DJ_MX_SL"}}},
        {"[金额]栏宽[Excel单位]", {{3, "ColWidth_JE_MX_SL"}}},
        {"是否导出【单价[汇率]】栏", {{3, "DJCol_MX_SL"}}},
        {"数量[外币]的小数位数", {{0, "DotSL_PZ"}, {3, "DotSL_MX_SL"}}},
        {"单价[汇率]的小数位数", {{3, "DotDJ_MX_SL"}}},
        {"每张纸张容纳几页凭证", {{0, "ShtsPerPg_PZ"}}},
        {"每张凭证几行", {{0, "LnsPerSht_PZ"}}},
        {"导出科目代码栏", {{0, "CodeCol_PZ"}}},
        {"导出辅助科目栏", {{0, "FzCol_PZ"}}},
        {"导出数量外币栏", {{0, "SLCol_PZ"}}},
        {"会计科目与摘要相同的合并一行", {{0, "Merge_PZ"}}},
    };
    return table;
}

// Typing filter and exit check of a number field: caption and whether it takes decimals;
// the range is the one the settings reader holds the key to.
struct NumberRule {
    const char* caption;
    bool decimal;
};

// Asked only for keys typed neither Text nor Flag. Whatever matches no line falls through to the
// top margin's caption with digits only, so a new number key needs a line of its own.
NumberRule ruleOf(const std::string& key) {
    // rfind from position 0 can match only at the very start, which makes it a prefix test.
    auto starts = [&](const char* p) { return key.rfind(p, 0) == 0; };
    if (key == "ShtsPerPg_PZ") return {"每张纸中的凭证页数", false};
    if (key == "LnsPerSht_PZ") return {"凭证行数", false};
    if (starts("FontSize_")) return {"字体大小", false};
    if (starts("RowHeight_")) return {"行高", true};
    if (starts("ColWidth_")) return {"列宽", true};
    if (key == "DotSL_PZ") return {"凭证数量[外币]的小数个数", false};
    if (key == "DotSL_MX_SL") return {"数量账的数量[外币]的小数个数", false};
    if (key == "DotDJ_MX_SL") return {"数量账的单价[汇率]的小数个数", false};
    if (key == "LeftMargin_PZ") return {"凭证左边距", false};
    return {"每页凭证上边距", false};  // TopHeightPerSht_PZ
}

// The comparison is exact, case included. A key that ExpAllKeys does not list counts as Text and
// so gets a combo box, filled with font names unless it begins with "Paper_".
ExpAllType typeOf(const std::string& key) {
    for (const ExpAllKey& k : ExpAllKeys())
        if (key == k.name) return k.type;
    return ExpAllType::Text;
}

QLabel* grey(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = kit::label(parent, name, text);
    kit::setTextColour(l, QColor(0x80, 0x80, 0x80));
    l->setWordWrap(true);
    return l;
}

}  // namespace

TfrmExpFormat2::TfrmExpFormat2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmExpFormat2"));
    setWindowTitle(QStringLiteral("导出格式设置"));
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const char* const heads[] = {"凭证", "总账", "明细账[三栏]", "明细账[数量]", "日记账"};
    for (int k = 0; k < 5; ++k) {
        QLabel* h = new QLabel(QString::fromUtf8(heads[k]), this);
        h->setAlignment(Qt::AlignCenter);
        kit::paint(h, kit::kPanelGrey);
        grid->addWidget(h, 0, k + 1);
    }
    // Fetched once before the loop, since each font combo box takes the same list.
    const QStringList fonts = QFontDatabase::families();
    // Grid row 0 holds the headings.
    int r = 1;
    for (const Row& row : rows()) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        for (const auto& [kind, key] : row.keys) {
            const ExpAllType type = typeOf(key);
            QWidget* w = nullptr;
            if (type == ExpAllType::Text) {
                auto* c = new QComboBox(this);
                // Editable so that setCurrentText can show a saved paper or font that is not in
                // the list; a fixed list would ignore such a value.
                c->setEditable(true);
                if (key.rfind("Paper_", 0) == 0) {
                    c->addItems(kind == 0 ? QStringList{"A4", "凭证纸", "[不设置]"}
                                          : QStringList{"A4", "A3", "A5", "B4", "B5", "[不设置]"});
                } else {
                    c->addItems(fonts);
                }
                c->setObjectName(q("cmb" + key));
                c->setMinimumWidth(40);
                // With the width hint ignored, long font names do not push the columns apart; the
                // box may shrink to the 40 pixels set above.
                c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
                w = c;
            } else if (type == ExpAllType::Flag) {
                auto* c = new QCheckBox(QStringLiteral("是"), this);
                c->setObjectName(q("chk" + key));
                w = c;
            } else {
                auto* e = new QLineEdit(this);
                e->setObjectName(q("edt" + key));
                e->setFixedWidth(70);
                vcl::setLatinOnly(e);
                const NumberRule rule = ruleOf(key);
                // A key without a range hands -1 and -1 to the exit check in its place.
                const ExpAllRange range = ExpAllRangeOf(key).value_or(ExpAllRange{-1, -1});
                // The handlers run long after this pass of the loop, so they copy the edit
                // pointer, rule and range. Only ch is a reference, which lets the filter alter the
                // key being typed.
                vcl::setOnKeyPress(e, [e, rule](char32_t& ch) {
                    const vcl::EditState st = vcl::editStateOf(e);
                    FilterNumericKey(st.text, st.selStart, st.selLength, ch,
                                     rule.decimal ? NumericMode::Decimal : NumericMode::Digits,
                                     rule.decimal ? 2 : 0);
                });
                vcl::setExitCheck(e, [e, rule, range] {
                    return CheckFloatText(rule.caption, s(e->text()), range.min, range.max);
                });
                w = e;
            }
            // Registering the control here is what brings it into ControlOf, setValue and Values.
            controls_[key] = w;
            grid->addWidget(w, r, kind + 1, Qt::AlignHCenter);
        }
        // This setting exists for vouchers only, so grid columns 2 to 5 of its row are free for
        // the note. The same holds for the merge row below.
        if (row.keys.front().second == "ShtsPerPg_PZ")
            grid->addWidget(
                grey(this, "lblShtsMemo",
                     QStringLiteral("←注：该处设为 1，则每一页凭证独立一张纸，可适于任意纸张")),
                r, 2, 1, 4);
        if (row.keys.front().second == "Merge_PZ") {
            lblMergeMemo = grey(
                this, "lblMergeMemo",
                QStringLiteral("←注：最后这个选项如果和【导出辅助科目栏】同时选【是】，那么导出来的"
                               "凭证的【辅助科目】栏将不会显示内容（因为会计科目被合并了）。"));
            grid->addWidget(lblMergeMemo, r, 2, 1, 4);
        }
        ++r;
    }
    // The five kind columns share spare width equally, and the caption column takes none of it.
    for (int k = 1; k <= 5; ++k) grid->setColumnStretch(k, 1);
    root->addLayout(grid);
    // Makes a check box below the grid for a setting that is not split by kind. It goes into
    // controls_ like the grid's own, so loading and saving need no special case.
    auto flag = [this, root](const char* key, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(q(std::string("chk") + key));
        controls_[key] = c;
        root->addWidget(c);
        return c;
    };
    chkAddTo12LJ = flag("AddTo12LJ", "账簿的数据不足12个月时，补足累计行至12个月");
    chkNO_Fjs = flag("NO_Fjs", "不导出 [附件数] 列");
    chkPzh2 = flag("Pzh2", "凭证上打印预算号（仅针对政府会计制度）");
    // The cast is unchecked, so both keys must stay typed Flag; at() throws if a row was dropped
    // from the table. Both pointers must be set before SetExpFormatDefaults, which ends by reading
    // them.
    chkFzCol_PZ = static_cast<QCheckBox*>(controls_.at("FzCol_PZ"));
    chkMerge_PZ = static_cast<QCheckBox*>(controls_.at("Merge_PZ"));
    auto* buttons = new QHBoxLayout;
    btnSavePara = kit::button(this, "btnSavePara", QStringLiteral("保存设置"));
    btnDefault = kit::button(this, "btnDefault", QStringLiteral("恢复默认"));
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    buttons->addStretch();
    for (QPushButton* b : {btnSavePara, btnDefault, btnYES, btnNO}) {
        b->setMinimumSize(90, 30);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    resize(843, 666);
    vcl::connectHandlers(this);

    // FormCreate.
    SetExpFormatDefaults();
    FitFormToScreen(this);
    frmExpFormat2 = this;  // once whole, as the export window publishes itself
}

TfrmExpFormat2::~TfrmExpFormat2() {
    // The comparison keeps a window that goes late from clearing the pointer of a newer one.
    if (frmExpFormat2 == this) frmExpFormat2 = nullptr;
}

// Scans the map instead of using find, because the lookup ignores case: "ColWidth_ZY_RJZ" reaches
// the control stored under "ColWidth_ZY_rjz".
QWidget* TfrmExpFormat2::ControlOf(const std::string& key) const {
    for (const auto& [k, w] : controls_)
        if (QString::fromStdString(k).compare(q(key), Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

// A key without a control is passed over, as qobject_cast of null gives null in all three
// branches. A box is ticked by "1" exactly; "0", an empty text or anything else clears it.
void TfrmExpFormat2::setValue(const std::string& key, const std::string& text) {
    QWidget* w = ControlOf(key);
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(q(text));
    else if (auto* b = qobject_cast<QCheckBox*>(w))
        b->setChecked(text == "1");
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(q(text));
}

// Reads the controls as they stand, saved or not. The names are spelled as in rows(), and the map
// sorts them, so the ini order has to come from ExpAllKeys.
std::map<std::string, std::string> TfrmExpFormat2::Values() const {
    std::map<std::string, std::string> out;
    for (const auto& [key, w] : controls_) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            out[key] = s(c->currentText());
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            out[key].assign(1, b->isChecked() ? '1' : '0');
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out[key] = s(e->text());
    }
    return out;
}

// Changes the controls only; the ini file stays as it was until a save.
void TfrmExpFormat2::SetExpFormatDefaults() {
    for (const ExpAllKey& k : ExpAllKeys()) setValue(k.name, ExpAllDefault(k.name));
    // Comes after the loop so that this box ends up off whatever default its key has.
    chkPzh2->setChecked(false);
    // Called directly to bring the merge note in line with the boxes just set.
    chkFzCol_PZClick();
}

// Without the ini file the controls keep what they show, which on the first opening is the
// constructor's defaults.
void TfrmExpFormat2::LoadExpFormatSettings() {
    if (IniFileExists(false)) {
        const std::string file = GetIniFileName();
        for (const ExpAllKey& k : ExpAllKeys())
            setValue(k.name, IniReadSetting(file, ini::expall::Section, k.name));
    }
    chkFzCol_PZClick();
}

// Without the ini file it returns before the message, so the user is not told that anything was
// saved.
void TfrmExpFormat2::SaveExpFormatSettings() {
    if (!IniFileExists(false)) return;
    const std::string file = GetIniFileName();
    const std::map<std::string, std::string> values = Values();
    // at() looks names up with exact case and throws for one without a control. Each name in
    // ExpAllKeys therefore needs a control registered under the very same spelling.
    for (const ExpAllKey& k : ExpAllKeys())
        IniWriteString(file, ini::expall::Section, k.name, values.at(k.name));
    ShowMsg("保存完毕！");
}

void TfrmExpFormat2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loads on the first show only. A later show, such as a restore from minimised, would
    // otherwise replace unsaved edits with the file's values.
    if (!loaded_) {
        loaded_ = true;
        FormActivate();
    }
}

void TfrmExpFormat2::FormActivate() { LoadExpFormatSettings(); }

void TfrmExpFormat2::btnSaveParaClick() { SaveExpFormatSettings(); }

void TfrmExpFormat2::btnDefaultClick() {
    SetExpFormatDefaults();
    ShowMsg("已经恢复到默认设置了。\r\r若需要生效，需再点击[保存设置]！");
}

// close() ends a QDialog as rejected, here and in btnNOClick alike, so the dialog's result code
// does not tell the two buttons apart.
void TfrmExpFormat2::btnYESClick() {
    SaveExpFormatSettings();
    close();
}

void TfrmExpFormat2::btnNOClick() { close(); }

// The note applies only when both boxes are ticked; with either one clear it is hidden. The other
// box's handler comes here too, so the condition stands in one place.
void TfrmExpFormat2::chkFzCol_PZClick() {
    lblMergeMemo->setVisible(chkFzCol_PZ->isChecked() && chkMerge_PZ->isChecked());
}

void TfrmExpFormat2::chkMerge_PZClick() { chkFzCol_PZClick(); }
