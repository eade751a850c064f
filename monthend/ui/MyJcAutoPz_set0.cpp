// The rule editor's custom formula rules (自定义类): the line grid with its account and
// auxiliary pickers laid over the cell being edited (F5 opens the shared pickers there),
// loading a stored rule, the check and the writers.
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <cstdlib>

#include "core/MyPeriods.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPzSetKit.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/StringGrid.h"
#include "shell/PickerQueries.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"

using kit::q;
using kit::s;

namespace {

// Leaving a picker writes its choice, as its exit event does. Its own dropped list and another
// window taking the keyboard do not leave it.
class ExitFilter : public QObject {
public:
    ExitFilter(QWidget* w, std::function<void()> onExit) : QObject(w), onExit_(std::move(onExit)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            auto* c = static_cast<QComboBox*>(watched);
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (!c->view()->isVisible() && c->isVisible() &&
                reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                onExit_();
        }
        return false;
    }

private:
    std::function<void()> onExit_;
};

}  // namespace

void TfrmJcAutoPz_set::buildCustom() {
    auto* box = new QVBoxLayout(pnl_0);
    box->setContentsMargins(0, 0, 0, 0);
    lbl_0_move = kit::label(pnl_0, "lbl_0_move", QStringLiteral(" ↓ 鼠标按住行号可以移动行"));
    box->addWidget(lbl_0_move);
    StrGrd_0_dy = new vcl::TStringGrid(pnl_0);
    StrGrd_0_dy->setObjectName(QStringLiteral("StrGrd_0_dy"));
    vcl::TStringGrid* g = StrGrd_0_dy;
    g->setColCount(6);
    g->setRowCount(kCustomRows + 1);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setDefaultRowHeight(30);
    for (int r = 0; r <= kCustomRows; ++r) g->setRowHeight(r, 30);
    const int widths[] = {35, 170, 280, 180, 180, 180};
    const char* headings[] = {"行号", "摘要", "会计科目", "辅助科目", "借方公式", "贷方公式"};
    for (int c = 0; c < 6; ++c) {
        g->setColWidth(c, widths[c]);
        g->setCell(c, 0, headings[c]);
    }
    for (int r = 1; r <= kCustomRows; ++r) g->setCell(0, r, std::to_string(r));
    g->setOptions(vcl::kDefaultGridOptions | vcl::goEditing | vcl::goAlwaysShowEditor |
                  vcl::goTabs | vcl::goRowMoving | vcl::goRowSizing | vcl::goColSizing |
                  vcl::goDrawFocusSelected);
    g->setDefaultDrawing(false);
    g->setEnterAction(vcl::EnterAction::NextCell);
    // The account and the auxiliary subject are chosen from their lists alone.
    g->setListColumn(2);
    g->setListColumn(3);
    box->addWidget(g, 1);
    cmbKjkm = setkit::combo(pnl_0, "cmbKjkm");
    cmbFzkm = setkit::combo(pnl_0, "cmbFzkm");
    new ExitFilter(cmbKjkm, [this] { cmbKjkmExit(); });
    new ExitFilter(cmbFzkm, [this] { cmbFzkmExit(); });
}

void TfrmJcAutoPz_set::StrGrd_0_dyDrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                           unsigned state) {
    const bool fixed = (state & vcl::gdFixed) != 0;
    QColor back = fixed ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::Text);
    if (!fixed && (state & vcl::gdSelected)) {
        back = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    canvas.fillRect(rect, back);
    canvas.setPen(text);
    const bool centred = row == 0 || col == 0;
    vcl::TStringGrid::drawCellText(canvas, rect, StrGrd_0_dy->cellText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TfrmJcAutoPz_set::FillCustomAccountPicker() {
    if (RuleCategory != 0 || customFilled_) return;
    customFilled_ = true;
    cmbKjkm->clear();
    cmbKjkm->addItem(QString(), QString());
    for (const LeafAccount& a : leaves())
        cmbKjkm->addItem(q(AccountText(a.dm, a.mc, AccountCodeWidth)), q(a.dm));
}

void TfrmJcAutoPz_set::StrGrd_0_dySelectCell(int col, int row, bool&) {
    if (row < 1 || (col != 2 && col != 3)) return;
    // The picker's list takes the press's release: the grid must not go on following the pointer.
    StrGrd_0_dy->cancelMouseMode();
    QComboBox* picker = col == 2 ? cmbKjkm : cmbFzkm;
    StrGrd_0_dy->placeOverCell(picker, col, row);
    picker->setCurrentIndex(picker->findText(StrGrd_0_dy->cellText(col, row)));
    picker->raise();
    picker->show();
    picker->setFocus();
    if (isVisible()) picker->showPopup();
}

void TfrmJcAutoPz_set::refillAuxPicker(const QString& accountText) {
    cmbFzkm->clear();
    if (accountText.isEmpty()) {
        cmbFzkm->addItem(QString());
        return;
    }
    const int attr = std::atoi(
        LookupAccountField(CodeOfAccountText(s(accountText), AccountCodeWidth), "sx").c_str());
    if (attr > 0)
        for (const AuxSubjectItem* a : AuxSubjectsForAttribute(subjects(), attr))
            cmbFzkm->addItem(q(a->mc), QVariant::fromValue(qlonglong(a->id)));
}

// A choice shows in the cell at once; the list stays over it with the keyboard, as any list
// over a cell does, until the user leaves it (a click elsewhere, Tab, Enter, Esc). The release of
// a press held on the cell chooses the item the list opened on, which leaves the cell as it was.
void TfrmJcAutoPz_set::cmbKjkmSelect() { takeAccountChoice(); }
void TfrmJcAutoPz_set::cmbFzkmSelect() { takeAuxChoice(); }

void TfrmJcAutoPz_set::cmbKjkmExit() {
    takeAccountChoice();
    cmbKjkm->hide();
}

void TfrmJcAutoPz_set::cmbFzkmExit() {
    takeAuxChoice();
    cmbFzkm->hide();
}

// Nothing happens when no item is chosen.
void TfrmJcAutoPz_set::takeAccountChoice() {
    const int row = StrGrd_0_dy->row();
    if (cmbKjkm->currentIndex() < 0 || row < 1) return;
    const QString text = cmbKjkm->currentText();
    StrGrd_0_dy->setCellText(StrGrd_0_dy->col(), row, text);
    refillAuxPicker(text);
}

void TfrmJcAutoPz_set::takeAuxChoice() {
    const int row = StrGrd_0_dy->row();
    if (cmbFzkm->currentIndex() >= 0 && row >= 1)
        StrGrd_0_dy->setCellText(StrGrd_0_dy->col(), row, cmbFzkm->currentText());
}

// F5 in the account or auxiliary column opens the shared pickers.
void TfrmJcAutoPz_set::StrGrd_0_dyKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_F5 || StrGrd_0_dy->row() < 1) return;
    if (StrGrd_0_dy->col() == 2) {
        key = 0;
        pickCustomAccount();
    } else if (StrGrd_0_dy->col() == 3) {
        key = 0;
        pickCustomAuxiliary();
    }
}

void TfrmJcAutoPz_set::pickCustomAccount() {
    // A picker made now has no list yet: the main window frees the last one after every
    // function window, and the set may be the same as then.
    if (!frmSelectKm2) {
        new TfrmSelectKm2(nullptr);
        SelectKm2Reload = true;
    }
    if (SelectKm2DbName != AutoPzDbName || !SelectKm2Where.empty()) SelectKm2Reload = true;
    SelectKm2DbName = AutoPzDbName;
    SelectKm2SetName = AutoPzSetName;
    SelectKm2Where.clear();
    SelectKm2OK = 0;
    frmSelectKm2->ShowModal();
    if (!SelectKm2OK || !SelectKm2Query || SelectKm2Query->Eof()) return;
    const std::string code = gbk::trim(SelectKm2Query->AsString("dm"));
    const QString text = q(AccountText(code, LookupAccountField(code, "mc"), AccountCodeWidth));
    StrGrd_0_dy->setCellText(2, StrGrd_0_dy->row(), text);
    refillAuxPicker(text);
}

void TfrmJcAutoPz_set::pickCustomAuxiliary() {
    const int row = StrGrd_0_dy->row();
    const int attr =
        std::atoi(LookupAccountField(
                      CodeOfAccountText(s(StrGrd_0_dy->cellText(2, row)), AccountCodeWidth), "sx")
                      .c_str());
    if (attr <= 0) return;
    Select2Caller = "JcAutoPz_set";
    Select2DbName = AutoPzDbName;
    Select2Sql = AuxPickerOfAttributeSql(attr);
    Select2Param1.clear();
    Select2Param2.clear();
    Select2CodeField = "id";
    Select2NameField = "mc";
    if (!frmSelect2) new TfrmSelect2(nullptr);
    frmSelect2->ShowModal();
    if (!Select2OK || !Select2Query || Select2Query->Eof()) return;
    StrGrd_0_dy->setCellText(3, row, q(Select2Query->AsString("mc")));
}

void TfrmJcAutoPz_set::LoadCustomLines() {
    if (RuleCategory != 0 || RuleEditMode != 2) return;
    std::vector<CustomLineRow> lines;
    try {
        lines = ReadCustomLines(database(), RuleNumber);
    } catch (const std::exception& e) {
        ShowDbError(e, ResolveDbPath(AutoPzDbName));
        return;
    }
    StrGrd_0_dy->hide();
    for (int c = 1; c <= 5; ++c) StrGrd_0_dy->setCell(c, 1, "");
    int r = 0;
    for (const CustomLineRow& l : lines) {
        if (++r > kCustomRows) break;
        StrGrd_0_dy->setCell(1, r, l.zy1);
        StrGrd_0_dy->setCell(
            2, r, AccountText(l.kjdm, LookupAccountField(l.kjdm, "mc"), AccountCodeWidth));
        StrGrd_0_dy->setCell(3, r, LookupAuxiliary(std::to_string(l.fzdm1), 0));
        StrGrd_0_dy->setCell(4, r, l.jfje);
        StrGrd_0_dy->setCell(5, r, l.dfje);
    }
    StrGrd_0_dy->show();
}

std::vector<CustomRow> TfrmJcAutoPz_set::CustomGridRows() const {
    std::vector<CustomRow> rows(kCustomRows);
    for (int r = 1; r <= kCustomRows; ++r)
        for (int c = 1; c <= 5; ++c) rows[size_t(r - 1)][size_t(c - 1)] = StrGrd_0_dy->cell(c, r);
    return rows;
}

bool TfrmJcAutoPz_set::ValidateCustomRule() {
    if (RuleCategory != 0) return true;
    std::vector<CustomRow> rows = CustomGridRows();
    const RuleCheck c = ::ValidateCustomRule(rows, AccountCodeWidth, leaves(), subjects());
    for (int r = 1; r <= kCustomRows; ++r)
        for (int col = 1; col <= 5; ++col)
            StrGrd_0_dy->setCell(col, r, rows[size_t(r - 1)][size_t(col - 1)]);
    if (!c.ok) ShowMsg(c.message);
    return c.ok;
}
