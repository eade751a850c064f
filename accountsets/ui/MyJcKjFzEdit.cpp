// The chart window's adding, changing and deleting of accounts and auxiliary subjects:
// each handler checks the operator's right and that a set is open, hands the set to the
// editor (or to the deletion of the account sets), and after a save reloads the grid and
// puts the cursor on the new or changed row.
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "accountsets/AuxSubjects.h"
#include "accountsets/ChartDeletion.h"
#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "core/MyRights.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

using kit::q;
using kit::s;

namespace {

// The account editor for the open set, its captions set; Mode 0 add, 2 modify.
TfrmJcKm2S* accountEditor(int mode, const QString& setName, const QString& title) {
    JcKm2SZdLX = JcKjFzZdLX;
    if (!frmJcKm2S) new TfrmJcKm2S(nullptr);
    JcKm2SMode = mode;
    JcKm2SDbName = JcKjFzDbName;
    JcKm2SSetName = s(setName);
    JcKm2SRule = JcKjFzKjgs;
    JcKm2SOK = 0;
    frmJcKm2S->Prepare({title, setName, q(JcKjFzKjgs)});
    return frmJcKm2S;
}

void freeAccountEditor() {
    delete frmJcKm2S;
    frmJcKm2S = nullptr;
}

TfrmJcFz2S* auxEditor(int mode, const QString& setName, const QString& title,
                      std::optional<AuxSubjectForm> subject = std::nullopt) {
    if (!frmJcFz2S) new TfrmJcFz2S(nullptr);
    JcFz2SMode = mode;
    JcFz2SDbName = JcKjFzDbName;
    JcFz2SIdText.clear();
    JcFz2SOldName.clear();
    JcFz2SChanged = 0;
    frmJcFz2S->Prepare({title, setName, std::move(subject)});
    return frmJcFz2S;
}

void freeAuxEditor() {
    delete frmJcFz2S;
    frmJcFz2S = nullptr;
}

// The current body row of a grid with a non-empty cell in Col; -1 when none.
int currentRowWith(const vcl::TStringGrid* grid, int col) {
    const int row = grid->row();
    if (row < 1 || row >= grid->rowCount()) return -1;
    return gbk::trimView(grid->cell(col, row)).empty() ? -1 : row;
}

// The last body row whose cell in Col equals Text; 1 when none.
int lastRowWith(const vcl::TStringGrid* grid, int col, const std::string& text) {
    int found = 1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->cell(col, r) == text) found = r;
    return found;
}

// Walks the chart query to the account with that code; false when it has none.
bool positionOnCode(db::RecordSet& chart, const std::string& code) {
    for (chart.First(); !chart.Eof(); chart.Next())
        if (gbk::trim(chart.AsString("dm")) == code) return true;
    return false;
}

}  // namespace

bool TfrmJcKjFz::selectRow(vcl::TStringGrid* grid, int row) {
    const int last = grid->rowCount() - 1;
    if (last < 1) return false;
    grid->setTopRow(1);
    const int target = std::clamp(row, 1, last);  // a row that is gone changes nothing
    const bool otherCell = grid->col() != 1 || grid->row() != target;
    return grid->setCurrent(1, target) && otherCell;
}

// The cursor put on a chart row after a save or a delete moves as the operator's keys move
// it: the right half then tells what the account there may use as it now is, not what the
// row held before. The grid tells of a move to another cell itself; the cell the cursor
// already stood on (the reload kept it there) now holds another account or the same one
// changed, which the window looks at again.
void TfrmJcKjFz::selectChartRow(int row) {
    if (!selectRow(StrGrd_kj, row) && StrGrd_kj->hasCurrentCell()) StrGrd_kjClick();
}

void TfrmJcKjFz::selectChartCode(const QString& code) {
    selectChartRow(lastRowWith(StrGrd_kj, 1, s(code.trimmed())));
}

void TfrmJcKjFz::reloadChart(bool resetOption) {
    if (resetOption) rdoGrpKJ_dsp->setItemIndex(0);  // back to 显示全部
    // The chart comes back unfiltered, so that the saved account is in it; the quick filter
    // box is emptied to match what the grid shows.
    filling_ = true;
    edtFilter_kj->clear();
    filling_ = false;
    StrGrd_kj->setUpdatesEnabled(false);
    OpenChartQueries();
    ClearChartGrid();
    SetChartGridColumns();
    LoadChartGrid(QString());
    StrGrd_kj->setUpdatesEnabled(true);
}

// ----- Accounts ---------------------------------------------------------------------------

void TfrmJcKjFz::btnAdd_kjClick() {
    if (!HasRight(30, 32)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    TfrmJcKm2S* editor = accountEditor(0, setName(), QStringLiteral("增加会计科目"));
    editor->exec();
    if (JcKm2SOK == 1) {
        const QString saved = editor->EnteredCode();
        reloadChart(true);
        selectChartCode(saved);
    }
    freeAccountEditor();
}

void TfrmJcKjFz::btnModi_kjClick() {
    if (!HasRight(30, 34)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    const int row = currentRowWith(StrGrd_kj, 1);
    if (row < 0 || !JcKjFzChartQuery) return;
    const std::string code = gbk::trim(StrGrd_kj->cell(1, row));
    TfrmJcKm2S* editor = accountEditor(2, setName(), QStringLiteral("修改会计科目"));
    if (!positionOnCode(*JcKjFzChartQuery, code)) {
        freeAccountEditor();
        return;
    }
    db::RecordSet& c = *JcKjFzChartQuery;
    JcKm2SOld = AccountFields{};
    JcKm2SOld.dm = code;
    JcKm2SOld.mc = c.AsString("mc");
    JcKm2SOld.bz = c.AsString("bz");
    JcKm2SOld.py = c.AsString("py");
    JcKm2SOld.wb = c.AsString("wb");
    JcKm2SOld.jc = int(c.FieldByName("jc").AsInteger());
    JcKm2SOld.mj = c.FieldByName("mj").AsBoolean();
    JcKm2SOld.hb = c.FieldByName("hb").AsBoolean();
    JcKm2SOld.lb = int(c.FieldByName("lb").AsInteger());
    JcKm2SOld.fx = int(c.FieldByName("fx").AsInteger());
    JcKm2SOld.sx = int(c.FieldByName("sx").AsInteger());
    editor->exec();
    if (JcKm2SOK == 1) {
        reloadChart(true);
        selectChartRow(row);
    }
    freeAccountEditor();
}

void TfrmJcKjFz::AddRelatedAccountClick(int position) {
    if (!HasRight(30, 32)) return;
    const int row = currentRowWith(StrGrd_kj, 1);
    if (!setOpen() || row < 0 || !JcKjFzChartQuery) return;
    const std::string code = gbk::trim(StrGrd_kj->cell(1, row));
    if (!positionOnCode(*JcKjFzChartQuery, code)) return;
    db::RecordSet& c = *JcKjFzChartQuery;
    const int jc = int(c.FieldByName("jc").AsInteger());
    AccountFields like;
    like.lb = int(c.FieldByName("lb").AsInteger());
    like.fx = int(c.FieldByName("fx").AsInteger());
    like.sx = int(c.FieldByName("sx").AsInteger());
    like.hb = c.FieldByName("hb").AsBoolean();
    const bool child = position == 1;
    if (!child && jc <= 1) {
        btnAdd_kjClick();
        return;
    }
    TfrmJcKm2S* editor = accountEditor(0, setName(), QStringLiteral("增加会计科目"));
    LoadCodingRule();
    AccountForm proposal = AccountFormOf(like);
    proposal.code = ProposeRelatedAccountCode(c, code, jc, child);
    proposal.name.clear();
    proposal.note.clear();
    editor->ShowForm(proposal);
    editor->exec();
    if (JcKm2SOK == 1) {
        const QString saved = editor->EnteredCode();
        reloadChart(false);
        selectChartCode(saved);
    }
    freeAccountEditor();
}

bool TfrmJcKjFz::FindFirstAccountUse(const std::string& code, std::string& useText) {
    JcKm2SDbName = JcKjFzDbName;
    return ::FindFirstAccountUse(code, useText);
}

bool TfrmJcKjFz::IsSoleChildAccount(const std::string& code) {
    if (!JcKjFzChartQuery) return false;
    JcKm2SRule = JcKjFzKjgs;
    LoadCodingRule();
    return ::IsSoleChildAccount(*JcKjFzChartQuery, code);
}

void TfrmJcKjFz::btnDel_kjClick() {
    if (!HasRight(30, 33)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    const int row = currentRowWith(StrGrd_kj, 1);
    if (row < 0 || !JcKjFzChartQuery) return;
    const std::string code = gbk::trim(StrGrd_kj->cell(1, row));
    const std::string name = gbk::trim(StrGrd_kj->cell(2, row));
    JcKm2SDbName = JcKjFzDbName;
    JcKm2SRule = JcKjFzKjgs;
    LoadCodingRule();
    if (!DeleteAccountAndChildren(*JcKjFzChartQuery, code, name)) return;
    reloadChart(true);
    selectChartRow(row);
    ShowMsg("删除成功！");
}

// ----- Auxiliary subjects -----------------------------------------------------------------

void TfrmJcKjFz::afterAuxEdit(int auxKind) {
    ClearGridSelection(StrGrd_kj);
    JcKjFzAuxKind = auxKind;
    JcKjFzAuxFilter = " (bh=-1) ";
    lblArrow->hide();
    lblCanUse->hide();
    rdoGrpFzLb->setEnabled(true);
    pnl_fz3->clear();
    standardAuxHints();
}

void TfrmJcKjFz::btnAdd_fzClick() {
    if (!HasRight(30, 35)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    TfrmJcFz2S* editor = auxEditor(0, setName(), QStringLiteral("增加辅助科目"));
    editor->exec();
    if (JcFz2SChanged == 1) {
        const int kind = editor->ChosenKind();
        const std::string name = editor->EnteredName();
        ClearGridSelection(StrGrd_kj);
        lblArrow->hide();
        lblCanUse->hide();
        JcKjFzAuxKind = -21;
        JcKjFzAuxFilter = " (bh=-1) ";
        rdoGrpFzLb->setItemIndex(-1);
        rdoGrpFzLb->setItemIndex(kind, true);
        selectRow(StrGrd_fz, lastRowWith(StrGrd_fz, 1, name));
        afterAuxEdit(-21);
    }
    freeAuxEditor();
}

void TfrmJcKjFz::btnModi_fzClick() {
    if (!HasRight(30, 37)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    const int row = currentRowWith(StrGrd_fz, kAuxIdCol);
    if (row < 0 || !JcKjFzAuxQuery) return;
    const QString idText = q(gbk::trim(StrGrd_fz->cell(kAuxIdCol, row)));
    if (!JcKjFzAuxQuery->Locate("ID", {idText.toLongLong()})) return;
    db::RecordSet& a = *JcKjFzAuxQuery;
    // The subject as its row shows it; its foreign currency as stored.
    AuxSubjectForm subject;
    subject.kindIndex = AuxKindIndex(int(a.FieldByName("bh").AsInteger()));
    auto cell = [&](int col) { return StrGrd_fz->cell(col, row); };
    subject.name = cell(1);
    subject.foreign = 1;
    if (subject.kindIndex >= 0 && subject.kindIndex <= 4) {
        std::string* const boxes[9] = {&subject.unit,   &subject.address, &subject.bank,
                                       &subject.bankNo, &subject.contact, &subject.tel,
                                       &subject.fax,    &subject.email,   &subject.memo};
        for (int i = 0; i < 9; ++i) *boxes[i] = cell(4 + i);
        // A currency named 人民币 is none: 外币核算 then reads 否.
        if (a.FieldByName("sx").AsInteger() == 1) {
            subject.currency = gbk::trim(a.AsString("wbMC"));
            if (subject.currency != "人民币") subject.foreign = 0;
        }
    } else {
        if (subject.kindIndex == 5) subject.unit = cell(2);
        subject.memo = cell(12);
    }
    TfrmJcFz2S* editor =
        auxEditor(2, setName(), QStringLiteral("修改辅助科目"), std::move(subject));
    JcFz2SIdText = s(idText);
    JcFz2SOldName = gbk::trim(a.AsString("mc"));
    editor->exec();
    if (JcFz2SChanged == 1) {
        StrGrd_fz->setUpdatesEnabled(false);
        OpenAuxQueries();
        ClearAuxGrid();
        SetAuxGridColumns();
        LoadAuxGrid();
        StrGrd_fz->setUpdatesEnabled(true);
        selectRow(StrGrd_fz, row);
        afterAuxEdit(-23);
    }
    freeAuxEditor();
}

void TfrmJcKjFz::btnDel_fzClick() {
    if (!HasRight(30, 36)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    const int row = currentRowWith(StrGrd_fz, kAuxIdCol);
    if (row < 0) return;
    const int64_t id = std::stoll(gbk::trim(StrGrd_fz->cell(kAuxIdCol, row)));
    const std::string name = gbk::trim(StrGrd_fz->cell(1, row));
    if (!DeleteAuxSubject(JcKjFzDbName, id, name)) return;
    StrGrd_fz->setUpdatesEnabled(false);
    OpenAuxQueries();
    ClearAuxGrid();
    SetAuxGridColumns();
    LoadAuxGrid();
    StrGrd_fz->setUpdatesEnabled(true);
    afterAuxEdit(-22);
    selectRow(StrGrd_fz, row);
    ShowMsg("删除成功！");
}
