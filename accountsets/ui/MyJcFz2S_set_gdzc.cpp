/*
 * Lets the user fill in the fixed asset cards of one account set in a grid and save them. FormShow
 * passes the pinned set name to ShowForSet, and LoadGrid then fills the grid from queries_ through
 * the free functions of AssetCards.h. Typed keys pass KeyPress, which refuses or marks them, while
 * F5, Delete and Enter are handled in KeyDown and KeyUp. The pickers and the position view are
 * separate windows that take their input from global variables, which must be set before the
 * window is shown. Changed rows carry a mark until btnSaveClick has validated and saved them.
 */
#include "accountsets/ui/MyJcFz2S_set_gdzc.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include "accountsets/AssetCards.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"
#include "core/MyPeriods.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "shell/PickerQueries.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"

TfrmJcFz2S_set_gdzc* frmJcFz2S_set_gdzc = nullptr;
std::string AssetCardsSetName;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);

// These two cells are filled by a picker, so KeyPress lets no typed character through to them and
// KeyDown opens the picker instead.
bool isPickerCol(int col) { return col == AssetAccount || col == AssetSubject; }

}  // namespace

TfrmJcFz2S_set_gdzc::TfrmJcFz2S_set_gdzc(QWidget* owner)
    : CardGridWindow(owner, GridShape{kAssetGridCols,
                                      AssetMark,
                                      AssetName,
                                      AssetName + 1,
                                      {{AssetYear, AssetMonth},
                                       {AssetResidual, AssetMonthly},
                                       {AssetAccount, AssetSubject}},
                                      {AssetResidual, AssetMonthly},
                                      "_固定资产信息表.xls",
                                      "固定资产信息表"}) {
    frmJcFz2S_set_gdzc = this;
    setObjectName(QStringLiteral("frmJcFz2S_set_gdzc"));
    setWindowTitle(QStringLiteral("录入固定资产信息"));
    lblTitle->setText(QStringLiteral("录入固定资产信息"));
    chkLockToMC->setText(QStringLiteral("锁定名称列不滚动"));
    cardsSql_ = AssetCardsSql;

    Label1 = kit::label(Panel1, "Label1",
                        QStringLiteral("▲先在[辅助科目设置－固定资产类]里增加固定资产的名称，"
                                       "才会出现在本表"));
    Label1->setGeometry(8, 36, 430, 20);
    chkDspNoUse = new QCheckBox(QStringLiteral("显示不需要的列"), Panel1);
    chkDspNoUse->setObjectName(QStringLiteral("chkDspNoUse"));
    chkDspNoUse->setGeometry(862, 34, 124, 22);

    vcl::connectHandlers(this);
    // FormClose runs again from the destructor, so everything it does must bear being done twice.
    connect(this, &QDialog::finished, this, &TfrmJcFz2S_set_gdzc::FormClose);
    FormCreate();
}

TfrmJcFz2S_set_gdzc::~TfrmJcFz2S_set_gdzc() {
    FormClose();
    // The global is cleared only while it still points here, so destroying an older window does
    // not lose a newer one.
    if (frmJcFz2S_set_gdzc == this) frmJcFz2S_set_gdzc = nullptr;
}

// Stores the name only; the set is opened by the next FormShow.
void TfrmJcFz2S_set_gdzc::setPinnedAccountSet(const QString& setName) {
    AssetCardsSetName = s(setName);
}

void TfrmJcFz2S_set_gdzc::SetChosenSetName(const std::string& name) { AssetCardsSetName = name; }

void TfrmJcFz2S_set_gdzc::FormCreate() {
    // The size is taken before FitFormToScreen, which may change it.
    designWidth_ = width();
    designHeight_ = height();
    lblF5->setText(QStringLiteral("▲按 F5 或双击可以选择：折旧费计入的会计科目、辅助科目"));
    StringGrid1->setToolTip(QStringLiteral("▲按 F6 可以显示当前行固定资产数量等信息"));
    lblYM->clear();
    FitFormToScreen(this);
}

void TfrmJcFz2S_set_gdzc::FormShow() {
    kit::setTextColour(Memo1, kOlive);
    kit::setLines(
        Memo1,
        {"●若需自动折旧，则：开始折旧年月、月折旧额、折旧费计入科目，这三项信息必须录入完整；"
         "　　◆◆◆◆◆其他的列都可以不填。",
         "●若不想让某个资产计提折旧，月折旧额录入为 0、或折旧费计入科目不选择即可。",
         "●按以下规则自动生成凭证：从开始年月起，对每台设备，按其月折旧额，提取到 (原值 - "
         "残值)为0止",
         "●资产的数量、单价、金额(即：原值)：在 [初始余额录入] 或平时的 [凭证输入] 中录入。"});
    ShowForSet(AssetCardsSetName);
}

// Deleting the position window and nulling its pointer together lets showPosition create a new one
// after the next showing, and makes a second call harmless.
void TfrmJcFz2S_set_gdzc::FormClose() {
    ReleaseQueries();
    delete frmJcFz2S_dsp_gdzc;
    frmJcFz2S_dsp_gdzc = nullptr;
}

const CardColumn& TfrmJcFz2S_set_gdzc::Column(int col) const { return AssetGridColumn(col); }

// The descriptive columns from AssetNumber to AssetStatus answer -1, which hides them, until
// chkDspNoUse is ticked. Other columns keep the width of their definition.
int TfrmJcFz2S_set_gdzc::ColumnWidth(int col) const {
    if (col >= AssetNumber && col <= AssetStatus && !chkDspNoUse->isChecked()) return -1;
    return AssetGridColumn(col).width;
}

// Lays the columns out again, so that ColumnWidth answers by the new state of the box.
void TfrmJcFz2S_set_gdzc::chkDspNoUseClick() { SetGridColumns(); }

void TfrmJcFz2S_set_gdzc::LoadGrid() { LoadAssetGrid(); }

// The name is never typed here; the unit follows it.
int TfrmJcFz2S_set_gdzc::FirstEntryCol() const { return AssetUnit; }

// Without an open query the grid stays as it is. Painting is held back while the rows are written,
// and the cell editor is refreshed last because the text under it may have changed.
void TfrmJcFz2S_set_gdzc::LoadAssetGrid() {
    if (!queries_.IsOpen()) return;
    StringGrid1->setUpdatesEnabled(false);
    ::LoadAssetGrid(*StringGrid1, queries_);
    StringGrid1->setUpdatesEnabled(true);
    RefreshEditor();
}

// The free function reports the refused cell in wrong; the cursor is moved there through the
// virtual ShowRefusedCell, which can first bring a hidden column into view.
bool TfrmJcFz2S_set_gdzc::ValidateAssetGrid() {
    CardCell wrong;
    if (::ValidateAssetGrid(*StringGrid1, SetChosen(), queries_, &wrong)) return true;
    ShowRefusedCell(wrong);
    return false;
}

void TfrmJcFz2S_set_gdzc::ShowRefusedCell(const CardCell& cell) {
    // A purchase year or month refused while the descriptive columns are switched off: they are
    // shown, or the row named would not show what is wrong with it.
    if (cell.col >= 0 && !StringGrid1->isColVisible(cell.col) && !chkDspNoUse->isChecked()) {
        // setChecked does not emit clicked, so the handler is called by hand to lay out the
        // columns.
        chkDspNoUse->setChecked(true);
        chkDspNoUseClick();
    }
    // Comes last, because the base class can only lead the user to a column that is visible by
    // now.
    CardGridWindow::ShowRefusedCell(cell);
}

// ----- Keys -------------------------------------------------------------------------------

void TfrmJcFz2S_set_gdzc::StringGrid1KeyPress(char32_t& key) {
    // Setting key to 0 swallows the character. A letter typed in an empty account cell of a named
    // row whose subject is empty too shows the hint, becomes 0 and leaves the row unmarked.
    if (!SetChosen()) return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    if (isPickerCol(col)) {
        // Backspace empties the cell itself, so it is no question of how to pick.
        if (key != 13 && key != 8 && !StringGrid1->cell(AssetName, row).empty() &&
            StringGrid1->cell(AssetAccount, row).empty() &&
            StringGrid1->cell(AssetSubject, row).empty())
            ShowMsg(CardPickerKeyHint);
        if (key != 8) key = 0;
    } else {
        FilterTypedKey(col, key);
    }
    // Only a key that goes into the cell changes the card: one the cell refuses leaves it as
    // it was, and leaving then asks nothing.
    if (key != 0 && key != 13) MarkRow(row);
}

// Handles the keys that give no ordinary text. F6 needs only an asset id, while the editing keys
// need a name as well, so blank rows cannot start a card.
void TfrmJcFz2S_set_gdzc::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    if (!SetChosen()) return;
    if (key != vcl::VK_DELETE && key != vcl::VK_BACK && key != vcl::VK_F5 && key != vcl::VK_F6 &&
        key != vcl::VK_RETURN)
        return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    const bool hasId = !gbk::trim(StringGrid1->cell(AssetId, row)).empty();
    if (key == vcl::VK_F6) {
        if (hasId) showPosition(row);
        return;
    }
    if (!hasId || StringGrid1->cell(AssetName, row).empty()) return;
    if (key == vcl::VK_DELETE || key == vcl::VK_BACK) {
        // Delete produces no typed character for KeyPress, so the row is marked here. In an
        // ordinary column the cell editor removes the text itself; a picker cell has to be emptied
        // by ClearAssetPickerCell.
        MarkRow(row);
        if (isPickerCol(col)) {
            ClearAssetPickerCell(*StringGrid1, row, col);
            RefreshEditor();
        }
        return;
    }
    // Enter opens the picker only on an empty cell. On a filled one nothing happens here, and
    // KeyUp moves the cursor on.
    const bool enterOnEmpty = key == vcl::VK_RETURN && StringGrid1->cell(col, row).empty();
    if (col == AssetAccount && (key == vcl::VK_F5 || enterOnEmpty)) {
        pickAccount(row);
        return;
    }
    if (col != AssetSubject) return;
    const std::string attr = gbk::trim(StringGrid1->cell(AssetKjsx, row));
    // An account without an attribute has no auxiliary subjects to offer. F5 explains that with a
    // message, while Enter passes silently, since it is also the key for moving through the grid.
    const bool noAttribute = attr.empty() || attr == "0";
    if (key == vcl::VK_F5) {
        if (StringGrid1->cell(AssetKjdm, row).empty()) {
            ShowMsg("先选会计科目，才能选择辅助科目。");
            return;
        }
        if (noAttribute) {
            ShowMsg("对应的会计科目没有属性，所以无法（也不必）选择辅助科目。");
            return;
        }
    }
    if ((key == vcl::VK_F5 || enterOnEmpty) && !noAttribute) pickSubject(row);
}

// Enter moves down in a picker column and to the right elsewhere, going on to the unit cell of the
// next row after the last visible column. With 10 rows, Enter on the account in row 3 goes to row
// 4, and in row 9 it stays.
void TfrmJcFz2S_set_gdzc::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (!SetChosen() || key != vcl::VK_RETURN || !StringGrid1->hasOption(vcl::goEditing)) return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    const bool lastRow = row >= StringGrid1->rowCount() - 1;
    if (isPickerCol(col)) {
        if (!lastRow) StringGrid1->setCurrent(col, row + 1);
        return;
    }
    const int next = NextVisibleCol(col);
    if (next >= 0)
        StringGrid1->setCurrent(next, row);
    else if (!lastRow)
        StringGrid1->setCurrent(AssetUnit, row + 1);
}

// A double click is passed on as F5, so both follow the same checks and messages.
void TfrmJcFz2S_set_gdzc::StringGrid1DblClick() {
    if (!isPickerCol(StringGrid1->col())) return;
    int key = vcl::VK_F5;
    StringGrid1KeyDown(key, 0);
}

// Asset names are not edited in this window, so the cursor may not enter their column.
void TfrmJcFz2S_set_gdzc::StringGrid1SelectCell(int col, int, bool& canSelect) {
    if (col == AssetName) canSelect = false;
}

void TfrmJcFz2S_set_gdzc::StringGrid1MouseDown(Qt::MouseButton, vcl::ShiftState, int, int) {
    if (!SetChosen()) ShowMsg("请先选择一个账套！");
}

// ----- Pickers and the position view ------------------------------------------------------

void TfrmJcFz2S_set_gdzc::pickAccount(int row) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    SelectKm2DbName = DbName();
    // Reset before showing, so that a 1 left by an earlier choice is not taken for this one.
    SelectKm2OK = 0;
    SelectKm2SetName = s(cmbZT->currentText());
    frmSelectKm2->ShowModal();
    // A 确认 on an empty list leaves the query past its end: no account was chosen.
    if (SelectKm2OK != 1 || !SelectKm2Query || !SelectKm2Query->Active() ||
        SelectKm2Query->RecNo() == 0 || SelectKm2Query->Eof())
        return;
    const std::string dm = SelectKm2Query->AsString("dm");
    if (dm.empty()) return;
    PutAssetAccount(*StringGrid1, row, dm, SelectKm2Query->AsString("mc"),
                    SelectKm2Query->AsString("sx"));
    // A picked value passes no KeyPress, so the row is marked here or the change would not count
    // as one.
    MarkRow(row);
    RefreshEditor();
}

void TfrmJcFz2S_set_gdzc::pickSubject(int row) {
    // A picker left over from another set's database is replaced.
    if (frmSelect2 && !Select2DbName.empty() && Select2DbName != DbName()) delete frmSelect2;
    if (!frmSelect2) new TfrmSelect2(nullptr);
    const int attr = CardWholeNumber(StringGrid1->cell(AssetKjsx, row));
    Select2Caller = "fzkm_zj";
    Select2DbName = DbName();
    Select2Sql = AuxPickerOfAccountSql();
    // The picker is narrowed by two parameters: the category derived from the account's attribute,
    // and the account code.
    Select2Param1 = std::to_string(AttributeCategory(attr));
    Select2Param2 = StringGrid1->cell(AssetKjdm, row);
    // The Select2 variables are shared with other callers, so fields this picker does not use are
    // emptied.
    Select2CodeField.clear();
    Select2AttrField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2KindField = "bh1";
    Select2OK = 0;
    frmSelect2->ShowModal();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->RecNo() == 0)
        return;
    PutAssetSubject(*StringGrid1, row, Select2Query->AsString("id"), Select2Query->AsString("mc"),
                    Select2Query->AsString("sx"));
    MarkRow(row);
    RefreshEditor();
}

// The view reads its set, month and asset from globals, which are therefore filled before exec.
// The values come from the grid and the bookkeeping month held by this window.
void TfrmJcFz2S_set_gdzc::showPosition(int row) {
    if (!frmJcFz2S_dsp_gdzc) new TfrmJcFz2S_dsp_gdzc(nullptr);
    AssetViewDbName = DbName();
    AssetViewYear = jzYear_;
    AssetViewMonth = jzMonth_;
    AssetViewAssetName = StringGrid1->cell(AssetName, row);
    AssetViewAssetId = gbk::trim(StringGrid1->cell(AssetId, row));
    frmJcFz2S_dsp_gdzc->exec();
}

// ----- Saving -----------------------------------------------------------------------------

void TfrmJcFz2S_set_gdzc::btnSaveClick() {
    // The editor is refreshed before the result is looked at, so this happens after a refusal too.
    const bool valid = ValidateAssetGrid();
    RefreshEditor();
    if (!valid || !SaveAssetCards(DbName(), *StringGrid1)) return;
    // Marks are cleared only after a successful save; when SaveAssetCards fails, the rows remain
    // marked as changed.
    ClearCardMarks(*StringGrid1, AssetMark);
    ShowMsg("保存完毕！" + AssetSaveNote(*StringGrid1));
}
