/*
 * Builds the full export window, turns its ticks and fields into a FullExportRequest and runs the
 * export on the calling thread. A selector loads the account sets through ExportSetQuery, and
 * three parallel lists show them, so row i of each list belongs to the same set. The run reports
 * back through a small adapter that writes to the progress rows and lets Qt events through.
 * Because of those events the window can receive clicks and close requests in mid-run, and
 * running_ is what turns them away. A second flag, filling_, keeps ticks set by code from acting
 * like ticks made by the user.
 */
#include "printexport/ui/MyQtExp2.h"

#include <QtCore/QDate>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/ExportState.h"
#include "printexport/ui/MyExpFormat2.h"
#include "shell/ui/MyHelp.h"

// Set as the last act of the constructor and cleared by the destructor, so it is null whenever no
// finished window exists.
TfrmQtExp2* frmQtExp2 = nullptr;

using kit::q;
using kit::s;

namespace {

QLabel* heading(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = kit::label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(24);
    kit::paint(l, kit::kPanelGrey);
    return l;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The window as the run sees it.
class WindowHost : public ExportWindow {
public:
    // Holds only a reference, so the window must outlive the run. btnStartClick keeps this object
    // on its stack for exactly that span.
    explicit WindowHost(TfrmQtExp2& w) : w_(w) {}
    void ProgressVisible(bool on) override {
        for (QWidget* x : widgets()) x->setVisible(on);
    }
    // Rows count from 1; a number other than 1 or 2 goes to the third row, here as in bar().
    void ProgressLabel(int row, const std::string& text) override {
        QLabel* l = row == 1 ? w_.lblPrg1 : row == 2 ? w_.lblPrg2 : w_.lblPrg3;
        l->setText(q(text));
    }
    // A QProgressBar with the range 0..0 shows an endless busy animation, so a stage with nothing
    // to do gets 0..1 instead. A stage of 12 items gets 0..12 and starts again from 0.
    void ProgressRange(int row, int max) override {
        vcl::TProgressBar* b = bar(row);
        b->setRange(0, std::max(max, 1));
        b->setStep(1);
        b->setValue(0);
    }
    void ProgressStep(int row) override { bar(row)->stepIt(); }
    // Jumps to the end of the range, whatever number of steps was reported before.
    void ProgressFull(int row) override { bar(row)->setValue(bar(row)->maximum()); }
    void ElapsedText(const std::string& text) override { w_.Panel3->setText(q(text)); }
    void Repaint() override { w_.repaint(); }
    // Clicks, key presses and close requests are delivered from inside the run here. Slots that
    // must not act during a run have to test running_ themselves.
    void ProcessMessages() override { QApplication::processEvents(); }

private:
    TfrmQtExp2& w_;
    vcl::TProgressBar* bar(int row) {
        return row == 1 ? w_.prgBar1 : row == 2 ? w_.prgBar2 : w_.prgBar3;
    }
    std::vector<QWidget*> widgets() {
        return {w_.lblPrg1, w_.prgBar1, w_.lblPrg2, w_.prgBar2, w_.lblPrg3, w_.prgBar3};
    }
};

// The first index is the mode's position in rdoGrpMode (0 to 3), the second the box: chkMX1,
// chkMx2, chkMx3. nullptr means the mode has no such box, and rdoGrpModeClick then hides it. The
// first column is filled in each row, so chkMX1 stays visible in all four modes.
const char* const kModeCaptions[4][3] = {
    {"明细账----------->会计科目、三栏", "辅助账----------->辅助科目、三栏、数量外币", nullptr},
    {"明细账----------->会计科目、三栏", "辅助账（三栏）--->辅助科目、三栏",
     "辅助账（数外）--->辅助科目、数量外币"},
    {"明细账----------->会计及辅助科目、三栏、数量外币", nullptr, nullptr},
    {"明细账（三栏）--->会计及辅助科目、三栏", "明细账（数外）--->　　　辅助科目、数量外币",
     nullptr},
};

}  // namespace

// The order matters: first the widgets, then the signal connections, then the starting values, and
// last the selector, whose callbacks use the lists and labels made before.
TfrmQtExp2::TfrmQtExp2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmQtExp2"));
    setWindowTitle(QStringLiteral("导出全套证账表到 Excel"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("导出全套证账表到 Excel"));
    kit::titleFont(lblTitle, 22);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    auto* body = new QHBoxLayout;

    // Left: the sets with their periods.
    auto* left = new QGridLayout;
    auto* setHeading = new QHBoxLayout;
    pnlZT = heading(this, "pnlZT", QStringLiteral("选择账套"));
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    kit::paint(pnlZT_filter, kit::kPanelGrey);
    setHeading->addWidget(pnlZT, 1);
    setHeading->addWidget(pnlZT_filter);
    Panel1 = heading(this, "Panel1", QStringLiteral("启用年月"));
    Panel6 = heading(this, "Panel6", QStringLiteral("记账年月"));
    chkLst = new vcl::TCheckListBox(this);
    chkLst->setObjectName(QStringLiteral("chkLst"));
    lstYM0 = new vcl::TListBox(this);
    lstYM0->setObjectName(QStringLiteral("lstYM0"));
    lstYM1 = new vcl::TListBox(this);
    lstYM1->setObjectName(QStringLiteral("lstYM1"));
    // The month lists take the font of the check list because the three are read across as one
    // table and scrolled to the same position.
    for (QListWidget* l : {lstYM0, lstYM1}) {
        l->setFixedWidth(72);
        l->setFont(chkLst->font());
    }
    left->addLayout(setHeading, 0, 0);
    left->addWidget(Panel1, 0, 1);
    left->addWidget(Panel6, 0, 2);
    left->addWidget(chkLst, 1, 0);
    left->addWidget(lstYM0, 1, 1);
    left->addWidget(lstYM1, 1, 2);
    auto* ticks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNot = kit::button(this, "btnALLNot", QStringLiteral("全不选"));
    ticks->addWidget(btnALLYes);
    ticks->addWidget(btnALLNot);
    ticks->addStretch();
    left->addLayout(ticks, 2, 0, 1, 3);
    left->setColumnStretch(0, 1);
    body->addLayout(left, 4);

    // Right: the request.
    auto* right = new QVBoxLayout;
    auto* conditionRow = new QHBoxLayout;
    Panel5 = heading(this, "Panel5", QStringLiteral("输入条件"));
    btnSetFormat = kit::button(this, "btnSetFormat", QStringLiteral("设置导出格式"));
    conditionRow->addWidget(Panel5, 1);
    conditionRow->addWidget(btnSetFormat);
    right->addLayout(conditionRow);

    auto* period = new QHBoxLayout;
    // Makes one number field with its arrows and the text after it, and stores both widgets in the
    // members passed by reference. The edit has to exist before the up-down control can be tied to
    // it.
    auto field = [this, period](const char* name, const char* upName, int width, QLineEdit*& e,
                                TUpDown*& u, const QString& after) {
        e = kit::edit(this, name, 4);
        e->setFixedWidth(width);
        u = new TUpDown(this);
        u->setObjectName(QString::fromLatin1(upName));
        u->setAssociate(e);
        period->addWidget(e);
        period->addWidget(u);
        period->addWidget(new QLabel(after, this));
    };
    period->addWidget(new QLabel(QStringLiteral("所属时间："), this));
    field("edtY", "UpDownY", 56, edtY, UpDownY, QStringLiteral("年"));
    field("edtM1", "UpDownM1", 32, edtM1, UpDownM1, QStringLiteral("月至"));
    field("edtM2", "UpDownM2", 32, edtM2, UpDownM2, QStringLiteral("月"));
    period->addStretch();
    right->addLayout(period);

    auto* grid = new QGridLayout;
    // The next free grid row. A caption in column 0 uses r as it is and the control beside it in
    // column 1 uses r++, so both share a row: vouchers take row 0, the mode group row 1, the
    // general ledger row 2, the four ledger boxes rows 3 to 6. A new item needs its caption added
    // before its control.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("○ 凭证："), this), r, 0);
    chkPZ = check(this, "chkPZ", QStringLiteral("凭证"));
    grid->addWidget(chkPZ, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("○ 账簿："), this), r, 0);
    auto* modeRow = new QHBoxLayout;
    rdoGrpMode = new TRadioGroup(QString(), this);
    rdoGrpMode->setObjectName(QStringLiteral("rdoGrpMode"));
    btnMemo = kit::button(this, "btnMemo", QStringLiteral("←使用说明"));
    modeRow->addWidget(rdoGrpMode, 1);
    modeRow->addWidget(btnMemo);
    grid->addLayout(modeRow, r++, 1);
    auto* zzRow = new QHBoxLayout;
    chkZZ = check(this, "chkZZ", QStringLiteral("总账------------->"));
    chkZZ_YN = check(this, "chkZZ_YN", QStringLiteral("只导出月计累计数，不导出明细数据"));
    chkZZ_YN->setChecked(true);
    zzRow->addWidget(chkZZ);
    zzRow->addWidget(chkZZ_YN);
    zzRow->addStretch();
    grid->addLayout(zzRow, r++, 1);
    // The three boxes start without text; rdoGrpModeClick gives them the captions of the chosen
    // mode.
    chkMX1 = check(this, "chkMX1", QString());
    chkMx2 = check(this, "chkMx2", QString());
    chkMx3 = check(this, "chkMx3", QString());
    chkRjz = check(this, "chkRjz", QStringLiteral("日记账"));
    for (QCheckBox* c : {chkMX1, chkMx2, chkMx3, chkRjz}) grid->addWidget(c, r++, 1);
    Label6 =
        kit::label(this, "Label6",
                   QStringLiteral("注：多栏明细账请在[输出－明细账(多栏)]中导出，可选多种格式。"));
    Label1 = kit::label(
        this, "Label1",
        QStringLiteral(
            "若已设了固定资产属性，可在[输出－固定资产明细账]中导出资产、折旧2合1明细账"));
    for (QLabel* l : {Label6, Label1}) {
        l->setWordWrap(true);
        kit::setTextColour(l, QColor(0x80, 0x80, 0x80));
        grid->addWidget(l, r++, 1);
    }
    chkNotGdzcLjzj = check(this, "chkNotGdzcLjzj",
                           QStringLiteral("上述明细账、辅助账均不导出固定资产、累计折旧"));
    grid->addWidget(chkNotGdzcLjzj, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("○ 报表："), this), r, 0);
    chkBB = check(this, "chkBB", QStringLiteral("报表"));
    grid->addWidget(chkBB, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("○ 封面："), this), r, 0);
    chkFM = check(this, "chkFM", QStringLiteral("凭证、账簿、报表封面；账簿启用页；等"));
    grid->addWidget(chkFM, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("导出  到："), this), r, 0);
    auto* dirRow = new QHBoxLayout;
    btnDir = kit::button(this, "btnDir", QStringLiteral("..."));
    btnDir->setFixedWidth(36);
    lblDir = kit::label(this, "lblDir", QString());
    lblDir->setFrameShape(QFrame::Panel);
    lblDir->setFrameShadow(QFrame::Sunken);
    lblDir->setMinimumWidth(200);
    // With the Ignored policy the length of the path does not count in the layout, so a deep
    // folder cannot widen the window; the minimum of 200 still holds.
    lblDir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dirRow->addWidget(btnDir);
    dirRow->addWidget(lblDir, 1);
    grid->addLayout(dirRow, r++, 1);
    grid->setColumnStretch(1, 1);
    right->addLayout(grid);

    Panel3 = kit::label(this, "Panel3", QString());
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setMinimumHeight(20);
    right->addWidget(Panel3);
    // Each caption over its bar, across the whole width: the run writes set, stage and
    // account names there, which a column beside the bars had no room for.
    auto* progress = new QVBoxLayout;
    progress->setSpacing(2);
    lblPrg1 = kit::label(this, "lblPrg1", QStringLiteral("总进程"));
    lblPrg2 = kit::label(this, "lblPrg2", QStringLiteral("分项进程"));
    lblPrg3 = kit::label(this, "lblPrg3", QStringLiteral("细项进程"));
    prgBar1 = new vcl::TProgressBar(this);
    prgBar2 = new vcl::TProgressBar(this);
    prgBar3 = new vcl::TProgressBar(this);
    for (auto [label, bar, name] :
         {std::tuple{lblPrg1, prgBar1, "prgBar1"}, std::tuple{lblPrg2, prgBar2, "prgBar2"},
          std::tuple{lblPrg3, prgBar3, "prgBar3"}}) {
        bar->setObjectName(QString::fromLatin1(name));
        // A long caption is cut at the window's edge rather than widening the window.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        progress->addWidget(label);
        progress->addWidget(bar);
    }
    right->addLayout(progress);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    btnStart = kit::button(this, "btnStart", QStringLiteral("开始"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnStart, btnClose}) b->setMinimumSize(105, 36);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);
    body->addLayout(right, 5);
    root->addLayout(body, 1);
    resize(972, 666);

    vcl::connectHandlers(this);
    // itemChanged also fires for changes of text or data, hence the test of the check state.
    // Ticking a box need not make its row current, and chkLstClickCheck works on the chosen row,
    // so the row is made current first. Removing a tick leaves the year as it is.
    connect(chkLst, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_ || !item || item->checkState() != Qt::Checked) return;
        chkLst->setCurrentItem(item);
        chkLstClickCheck();
    });
    for (QLineEdit* e : {edtY, edtM1, edtM2}) vcl::setLatinOnly(e);
    vcl::setExitCheck(edtY, [this] { return edtYExit(); });
    vcl::setExitCheck(edtM1, [this] { return edtM1Exit(); });
    vcl::setExitCheck(edtM2, [this] { return edtM2Exit(); });
    // FormClose is also called by the destructor, so it may run twice for one window and must bear
    // that.
    connect(this, &QDialog::finished, this, &TfrmQtExp2::FormClose);

    // FormCreate.
    ExportIniFileName = GetIniFileName();
    ReadExpAllSettings();
    for (QWidget* w : {static_cast<QWidget*>(Panel3)}) kit::paint(w, kit::kPanelGrey);
    showProgress(false);
    const int year = QDate::currentDate().year();
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(year);
    UpDownM1->setRange(1, 12);
    UpDownM1->setPosition(1);
    UpDownM2->setRange(1, 12);
    UpDownM2->setPosition(12);
    // The period offered at first is the whole current year, months 1 to 12.
    edtY->setText(QString::number(year));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QStringLiteral("12"));
    rdoGrpMode->setItems({QStringLiteral("模式1"), QStringLiteral("模式2"), QStringLiteral("模式3"),
                          QStringLiteral("模式4")},
                         4);
    rdoGrpMode->setItemIndex(3);
    // Called directly so that the boxes have their captions before the window is first shown.
    // Index 3 is 模式4, which shows two boxes and hides chkMx3.
    rdoGrpModeClick();
    ExportDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, chkLst, pnlZT_filter, ExportSetQuery);
    Selector->setParallelLists(lstYM0, lstYM1);
    Selector->setSearchTopFrom(pnlZT);
    // Both callbacks are set before Fill(true) below, so that the first filling can already reach
    // the three lists.
    Selector->onFilled = [this] { FillExportSetLists(); };
    // The month lists take over the check list's scroll position before the row is selected in all
    // three, which keeps the rows level. The chosen set passed in is not used; the row is read
    // from the list.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>&) {
        const int top = chkLst->verticalScrollBar()->value();
        lstYM0->verticalScrollBar()->setValue(top);
        lstYM1->verticalScrollBar()->setValue(top);
        selectRow(vcl::chosenRow(chkLst));
    };
    Selector->Fill(true);
    // The count comes from the query, so this has to follow Fill.
    pnlZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(accountSetCount()));
    FitFormToScreen(this);
    // Only a window made whole is published: a constructor that throws leaves no pointer
    // to what it did not finish.
    frmQtExp2 = this;
}

// Selector is a member and is destroyed after this body but before QDialog deletes the child
// widgets, so the lists it was given still exist at that moment. The global is cleared only if it
// points to this window, which leaves a newer window's pointer alone.
TfrmQtExp2::~TfrmQtExp2() {
    FormClose();
    if (frmQtExp2 == this) frmQtExp2 = nullptr;
}

// Gives 0 when there is no query or it is not open, so callers need not test for that.
int TfrmQtExp2::accountSetCount() const {
    return ExportSetQuery && ExportSetQuery->Active() ? ExportSetQuery->RecordCount() : 0;
}

// Covers the same six widgets as WindowHost::widgets(); a further progress row has to be added in
// both places.
void TfrmQtExp2::showProgress(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblPrg1, prgBar1, lblPrg2, prgBar2, lblPrg3, prgBar3})
        w->setVisible(on);
}

// Empties and refills the three lists in a single pass over the query, which is what makes equal
// row numbers mean the same set. Ticks set before are lost with the old items, and the query is
// left at its end. filling_ is up throughout because adding and changing items raises itemChanged.
void TfrmQtExp2::FillExportSetLists() {
    filling_ = true;
    chkLst->clear();
    lstYM0->clear();
    lstYM1->clear();
    if (ExportSetQuery && ExportSetQuery->Active()) {
        db::RecordSet& rs = *ExportSetQuery;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            QListWidgetItem* item = chkLst->addCheckItem(q(rs.AsString("mc")));
            // The id travels with the item, and Request() reads it back from the same role. The
            // export therefore does not depend on the name or the row number.
            item->setData(Qt::UserRole, qlonglong(rs.FieldByName("id").AsInteger()));
            lstYM0->addItem(q(rs.AsString("beginYear") + "." + rs.AsString("beginMonth")));
            // The text is year, dot, month, for example 2023.5; chkLstClickCheck cuts the year off
            // at the dot, so the two must change together.
            lstYM1->addItem(q(rs.AsString("jzYear") + "." + rs.AsString("jzMonth")));
        }
    }
    filling_ = false;
}

// Qt sends a show event each time the window appears again; shownOnce_ limits FormShow to the
// first, so a later one does not tick or select anything anew.
void TfrmQtExp2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

// The search button appears from five sets upwards. If there is exactly one set, it is ticked and
// chosen for the user, and its year is filled in.
void TfrmQtExp2::FormShow() {
    pnlZT_filter->setVisible(chkLst->count() >= 5);
    if (chkLst->count() != 1) return;
    // The flag silences the itemChanged handler, since the two click slots are called by hand
    // below: first the choice of the row, then the year taken from it.
    filling_ = true;
    chkLst->setChecked(0, true);
    filling_ = false;
    chkLst->setCurrentRow(0);
    chkLstClick();
    chkLstClickCheck();
}

// Runs when the dialog finishes and again on destruction. Setting the pointer to null after the
// delete keeps the second call from deleting the format window twice.
void TfrmQtExp2::FormClose() {
    CloseExportState();
    if (frmExpFormat2) {
        delete frmExpFormat2;
        frmExpFormat2 = nullptr;
    }
}

void TfrmQtExp2::btnCloseClick() { close(); }

// During a run btnStartClick is still on the stack and using this window, so closing has to wait
// until the run has returned.
void TfrmQtExp2::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc reaches a QDialog through reject() without any close event, so the guard in closeEvent alone
// would not hold the window open.
void TfrmQtExp2::reject() {
    if (!running_) QDialog::reject();
}

void TfrmQtExp2::btnALLYesClick() {
    // Without the flag each newly ticked row would become current and overwrite the year, leaving
    // that of the last set in the list.
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, true);
    filling_ = false;
}

void TfrmQtExp2::btnALLNotClick() {
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, false);
    filling_ = false;
}

// Each list is checked against its own length, and a row of -1, meaning no choice, changes
// nothing.
void TfrmQtExp2::selectRow(int row) {
    for (QListWidget* l : {static_cast<QListWidget*>(chkLst), lstYM0, lstYM1})
        if (row >= 0 && row < l->count()) l->setCurrentRow(row);
}

void TfrmQtExp2::chkLstClick() { Selector->ItemChosen(); }

// A click on a month moves the current row in all three lists; it ticks nothing and does not touch
// the year.
void TfrmQtExp2::lstYM0Click() { selectRow(vcl::chosenRow(lstYM0)); }

void TfrmQtExp2::lstYM1Click() { selectRow(vcl::chosenRow(lstYM1)); }

// Proposes the year of the set's bookkeeping month: 2023.5 gives 2023, and a text without a dot is
// taken whole. The months stay as entered. Nothing happens if no row is chosen or the row is not
// ticked.
void TfrmQtExp2::chkLstClickCheck() {
    const int row = vcl::chosenRow(chkLst);
    if (row < 0 || !chkLst->checked(row) || row >= lstYM1->count()) return;
    const QString period = lstYM1->item(row)->text();
    const int dot = period.indexOf(QLatin1Char('.'));
    edtY->setText(dot < 0 ? period : period.left(dot));
}

void TfrmQtExp2::pnlZT_filterClick() {
    ExportDbName.clear();
    Selector->Search(true, false);
    chkLst->setFocus();
}

void TfrmQtExp2::btnMemoClick() { ShowHelpTopic(52, true); }

void TfrmQtExp2::btnSetFormatClick() {
    if (!frmExpFormat2) frmExpFormat2 = new TfrmExpFormat2(nullptr);
    ShowWindowModal(frmExpFormat2);
    // The pointer is tested again because FormClose can delete the format window while it is being
    // shown. The values are taken over however that window was closed, as no result is asked for
    // here.
    if (frmExpFormat2) {
        TakeExpFormatSettings(frmExpFormat2->Values());
        delete frmExpFormat2;
        frmExpFormat2 = nullptr;
    }
}

void TfrmQtExp2::rdoGrpModeClick() {
    // Both optional boxes are shown first because the previous mode may have hidden them; the loop
    // then hides those the new mode lacks.
    chkMx2->setVisible(true);
    chkMx3->setVisible(true);
    const int mode = rdoGrpMode->itemIndex();
    if (mode < 0 || mode > 3) return;
    QCheckBox* boxes[] = {chkMX1, chkMx2, chkMx3};
    for (int i = 0; i < 3; ++i) {
        const char* caption = kModeCaptions[mode][i];
        if (caption) {
            boxes[i]->setText(QString::fromUtf8(caption));
        } else {
            // The tick must go as well as the box, since Request() reads the ticks without regard
            // to visibility. Going from 模式2 with three ticks to 模式3 leaves only chkMX1 ticked.
            // Boxes that stay visible keep their tick, though their caption may now name another
            // ledger.
            boxes[i]->setChecked(false);
            boxes[i]->setVisible(false);
        }
    }
}

void TfrmQtExp2::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmQtExp2::edtM1KeyPress(char32_t& key) {
    // The month filter is given the text and the selection as well as the key, because a typed
    // digit replaces whatever is selected. The year filter looks at the key alone.
    const vcl::EditState st = vcl::editStateOf(edtM1);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmQtExp2::edtM2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

bool TfrmQtExp2::edtYExit() {
    return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1");
}

bool TfrmQtExp2::edtM1Exit() { return CheckFloatText("起始月", s(edtM1->text()), 1, 12); }

// The lower limit is the start month as it stands now: with 3 in edtM1, the end month may be 3 to
// 12.
bool TfrmQtExp2::edtM2Exit() {
    const int first = edtM1->text().toInt();
    return CheckFloatText("终止月", s(edtM2->text()), first, 12);
}

// An empty answer keeps the folder chosen before. Both paths get a closing slash before they are
// compared, so that the same folder written with and without it counts as equal, and letter case
// is ignored.
void TfrmQtExp2::btnDirClick() {
    std::string folder = BrowseForFolder("请选择一个文件夹", s(lblDir->text()));
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    std::string system = SysDataDir;
    if (!system.empty() && system.back() != '/') system += '/';
    if (QString::fromStdString(folder).compare(QString::fromStdString(system),
                                               Qt::CaseInsensitive) == 0) {
        ShowMsg("请不要将数据导出到系统文件夹！");
        return;
    }
    // The closing slash stays in the label, and Request() passes the text on unchanged, so a
    // chosen folder reaches the run ending in a slash.
    lblDir->setText(q(folder));
}

// Reads the controls as they are and checks nothing: with no set ticked, sets is empty, and with
// no folder chosen, folder is empty. Year and months go out as text.
FullExportRequest TfrmQtExp2::Request() const {
    FullExportRequest r;
    for (int i = 0; i < chkLst->count(); ++i)
        if (chkLst->checked(i))
            r.sets.push_back(
                {chkLst->item(i)->data(Qt::UserRole).toLongLong(), s(chkLst->item(i)->text())});
    r.year = s(edtY->text());
    r.month1 = s(edtM1->text());
    r.month2 = s(edtM2->text());
    r.folder = s(lblDir->text());
    // The run counts modes from 1: 模式4 has index 3 and is sent as 4, while no choice (-1) becomes
    // 0.
    r.mode = rdoGrpMode->itemIndex() + 1;
    r.PZ = chkPZ->isChecked();
    r.ZZ = chkZZ->isChecked();
    r.MX1 = chkMX1->isChecked();
    r.Mx2 = chkMx2->isChecked();
    r.Mx3 = chkMx3->isChecked();
    r.Rjz = chkRjz->isChecked();
    r.BB = chkBB->isChecked();
    r.FM = chkFM->isChecked();
    r.ZZ_YN = chkZZ_YN->isChecked();
    r.NotGdzcLjzj = chkNotGdzcLjzj->isChecked();
    return r;
}

// Returns only when the run is over. The second click that an event may deliver meanwhile ends at
// the test of running_, which is raised before anything else is done.
void TfrmQtExp2::btnStartClick() {
    if (running_) return;
    running_ = true;
    // A run that throws must not leave the window refusing every later run and its close.
    struct EndOfRun {
        TfrmQtExp2& w;
        ~EndOfRun() {
            w.running_ = false;
            w.showProgress(false);
        }
    } end{*this};
    // Declared after the guard and so destroyed before it: the progress rows are hidden once the
    // run can no longer reach them.
    WindowHost host(*this);
    // The request is built before the run starts, so changes made to the controls during it have
    // no effect on it. If the run throws, lastResult_ keeps the result of the run before.
    lastResult_ = RunFullExport(Request(), host);
}
