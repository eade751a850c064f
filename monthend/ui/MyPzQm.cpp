/*
 * Runs the period-end processing for the ticked account sets, over one month or a span of months,
 * and shows its log and progress. The selector fills PeriodEndSetQuery, from which
 * FillPeriodEndSetList builds three parallel lists whose equal row numbers mean the same set.
 * Ticking a set copies its bookkeeping period into the year and month fields. btnStartClick packs
 * ticks, fields and options into a request for RunPeriodEnd, which reports back through
 * WindowHost. Events can be processed during the run, so running_ blocks closing and a second
 * start, while filling_ silences the tick handler when code changes the ticks.
 */
#include "monthend/ui/MyPzQm.h"

#include <QtCore/QDate>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/IniDefaults.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

// Points to the window constructed last; the destructor resets it only if it still points to the
// window being destroyed.
TfrmPzQm* frmPzQm = nullptr;
// Filled through the selector and read directly by this window. It may be null or closed, so its
// users here test both before reading it.
DbQuery PeriodEndSetQuery;

using kit::q;
using kit::s;

namespace {

const QColor kGreyText(0x80, 0x80, 0x80);
const QColor kSilver(192, 192, 192);

const char* const kFieldHint =
    "右边这些年、月是指现在要处理的月份，\n需要手工输入\n\n请参见本界面上的详细说明！";

// Stands in Memo1 when the window opens. The run writes its log to the same box, and ClearLog
// removes this text.
const std::vector<std::string> kHelpLines = {
    "",
    "●在这里，系统将自动按顺序完成以下流程：",
    "",
    "　1)删除上次处理时自动产生的凭证及报表[若有]；",
    "　2)根据[基础设置]-[期末凭证设置]中的设置自动产生凭证；",
    "　　如果不想让系统自动运行之，则可在[期末凭证设置]中暂停之；",
    "　3)如果是12月份，则自动产生下一年度初始余额；",
    "　4)根据[基础设置]-[报表设计]中的设置自动产生报表；",
    "　5)如果成功，则[记账年月]变成下一个月份。",
    "",
    "●说明：",
    "",
    "1)左边账套名称后面的[记账年月]是指输入凭证时的默认年月；",
    "　　　只是让你看，不用去管它！",
    "　右边的年、月是指你现在要处理的年月；需要手工输入；",
    "",
    "2)每次[期末处理]完一个月份，[记账年月]就往后挪一个月，即：",
    "　处理完5月份，[记账年月]就变成了6月份，",
    "　处理完6月份，[记账年月]就变成了7月份，",
    "　、、、、、、以此类推；",
    "　如果再去处理了5月份，则[记账年月]就又变成了6月份。",
    "",
    "　处理完毕后，这个[记账年月]就会显示在左边账套名称后面的",
    "　　　　　　　[记账年月]里(取代当前的)。",
    "",
    "3)[记账年月]的作用就是：",
    "　当进入[凭证输入]时，[记账年月]自动作为凭证的年月，",
    "　这样就不需要每次输入凭证的年月(当然还可以更改为别的年月)。",
    "",
    "4)右边年、月可以小于、或等于左边账套名称后面的[记账年月]，",
    "　　　但不能大于左边账套名称后面的[记账年月]。",
    "　如果要处理的年月大于左边账套名称后面的[记账年月]，",
    "　　　那么可以从这个[记账年月]逐月处理到现在的年月。",
    "",
    "5)本处期末处理后，如果你又增、删、改了以前月份的凭证，那么：",
    "　只要从那个月份开始，逐月进行“期末处理”即可。",
    "　　　　(处理前不必手工清除那些系统自动产生的凭证)，",
    "　　　　(系统会自动先删除、再重新生成那些自动凭证)。",
    "",
    "6)处理完毕，即可在[输出：基本-会计报表]中查询打印报表。",
    ""};

// Unlike kit::setTextColour, also the button text: the options are check boxes and radio
// buttons.
void textColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// The year and month fields take digits only, whatever the input method.
void digitsOnly(QLineEdit* field) {
    vcl::setLatinOnly(field);
    // The filter gets the key by reference and so can change it. It sees single key presses, not
    // the finished value, which is why the fields also have exit checks: "13" consists of digits
    // but is no month.
    vcl::setOnKeyPress(field, [](char32_t& key) { FilterKeyByKind(CharClass::Digits, key); });
}

QLabel* heading(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = kit::label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(24);
    kit::paint(l, kit::kPanelGrey);
    return l;
}

// The window as the run sees it.
class WindowHost : public PeriodEndHost {
public:
    // Holds a plain reference to the window, so it must not outlive it; btnStartClick creates one
    // on the stack for each run.
    explicit WindowHost(TfrmPzQm& w) : w_(w) {}
    void LogLine(const std::string& line) override { w_.Memo1->appendPlainText(q(line)); }
    void ClearLog() override { w_.Memo1->clear(); }
    void InnerRange(int max) override {
        // A Qt progress bar with the range 0 to 0 turns into a busy indicator, so a count of 0 is
        // raised to 1 and the bar stays empty instead.
        w_.PrgBar2->setRange(0, std::max(max, 1));
        w_.PrgBar2->setStep(1);
        w_.PrgBar2->setValue(0);
    }
    void InnerStep() override { w_.PrgBar2->stepIt(); }
    // Fills the bar however many steps were counted, for work that ends with fewer steps than
    // announced.
    void InnerFull() override { w_.PrgBar2->setValue(w_.PrgBar2->maximum()); }
    void InnerLabel(const std::string& text) override {
        w_.lblPrg2->setText(q(text));
        // The run occupies the thread that paints, so the new text is drawn at once instead of
        // waiting for the event loop.
        w_.lblPrg2->repaint();
    }
    // The run sets the outer bar up once its refusals are behind it: only then does the
    // progress show.
    void OuterRange(int max) override {
        for (QWidget* w : {static_cast<QWidget*>(w_.lblPrg1), static_cast<QWidget*>(w_.PrgBar1),
                           static_cast<QWidget*>(w_.lblPrg2), static_cast<QWidget*>(w_.PrgBar2)})
            w->show();
        w_.PrgBar1->setRange(0, std::max(max, 1));
        w_.PrgBar1->setStep(1);
        w_.PrgBar1->setValue(0);
    }
    void OuterStep() override { w_.PrgBar1->stepIt(); }
    void OuterFull() override { w_.PrgBar1->setValue(w_.PrgBar1->maximum()); }
    void Yield() override {
        // Draws the window immediately, then lets waiting events in, such as scrolling the log.
        // Clicks and close requests can arrive here in the middle of a run, which is what
        // setRunning and the running_ tests are for. Demonstration mode repaints without
        // processing events.
        w_.repaint();
        if (!PeriodEndDemoMode) QApplication::processEvents();
    }
    std::optional<std::string> AskPassword(const std::string& title,
                                           const std::string& prompt) override {
        QString typed;
        // A cancelled prompt gives nullopt, which the run can tell from a password entered as an
        // empty text.
        if (!vcl::inputPassword(&w_, q(title), q(prompt), typed)) return std::nullopt;
        return s(typed);
    }

private:
    TfrmPzQm& w_;
};

}  // namespace

TfrmPzQm::TfrmPzQm(QWidget* owner) : QDialog(owner) {
    frmPzQm = this;
    setObjectName(QStringLiteral("frmPzQm"));
    setWindowTitle(QStringLiteral("期末处理"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("期末处理"));
    kit::titleFont(lblTitle, 24);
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
    lstYM1->setToolTip(
        QStringLiteral("这个[记账年月]是指输入凭证时的默认年月，\n"
                       "只是让你看，不用去管它！\n\n请参见本界面上的详细说明！"));
    // The period lists take the font of chkLst so that their rows have the same height and stay
    // level with the set names.
    for (QListWidget* l : {lstYM0, lstYM1}) {
        l->setFixedWidth(80);
        l->setFont(chkLst->font());
    }
    left->addLayout(setHeading, 0, 0);
    left->addWidget(Panel1, 0, 1);
    left->addWidget(Panel6, 0, 2);
    left->addWidget(chkLst, 1, 0);
    left->addWidget(lstYM0, 1, 1);
    left->addWidget(lstYM1, 1, 2);
    auto* tickButtons = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNot = kit::button(this, "btnALLNot", QStringLiteral("全不选"));
    tickButtons->addWidget(btnALLYes);
    tickButtons->addWidget(btnALLNot);
    tickButtons->addStretch();
    left->addLayout(tickButtons, 2, 0, 1, 3);
    left->setColumnStretch(0, 1);
    body->addLayout(left, 2);

    // Right: the months, the options, the log and the progress.
    auto* right = new QVBoxLayout;
    Panel2 = heading(this, "Panel2", QStringLiteral("请输入要处理的年、月"));
    right->addWidget(Panel2);
    pnl_YM = new QWidget(this);
    pnl_YM->setObjectName(QStringLiteral("pnl_YM"));
    auto* ym = new QHBoxLayout(pnl_YM);
    ym->setContentsMargins(0, 0, 0, 0);
    pnl_frmYM = new QWidget(pnl_YM);
    pnl_frmYM->setObjectName(QStringLiteral("pnl_frmYM"));
    auto* from = new QHBoxLayout(pnl_frmYM);
    from->setContentsMargins(0, 0, 0, 0);
    // Builds one year and month pair with its up-down buttons and hands the four widgets back
    // through the reference parameters. It is used for the start and for the end period, so a
    // change here affects both.
    auto makePeriod = [](QWidget* parent, QHBoxLayout* row, const char* yName, const char* yUp,
                         const char* mName, const char* mUp, QLineEdit*& y, TUpDown*& uy,
                         QLineEdit*& m, TUpDown*& um) {
        y = kit::edit(parent, yName, 4);
        m = kit::edit(parent, mName, 2);
        uy = new TUpDown(parent);
        uy->setObjectName(QString::fromLatin1(yUp));
        um = new TUpDown(parent);
        um->setObjectName(QString::fromLatin1(mUp));
        y->setFixedWidth(56);
        m->setFixedWidth(32);
        row->addWidget(y);
        row->addWidget(uy);
        row->addWidget(new QLabel(QStringLiteral("年"), parent));
        row->addWidget(m);
        row->addWidget(um);
        row->addWidget(new QLabel(QStringLiteral("月"), parent));
    };
    makePeriod(pnl_frmYM, from, "edtY", "UpDownY", "edtM", "UpDownM", edtY, UpDownY, edtM, UpDownM);
    pnl_toYM2 = new QWidget(pnl_YM);
    pnl_toYM2->setObjectName(QStringLiteral("pnl_toYM2"));
    auto* toBox = new QVBoxLayout(pnl_toYM2);
    toBox->setContentsMargins(0, 0, 0, 0);
    auto* to = new QHBoxLayout;
    lblToM2 = kit::label(pnl_toYM2, "lblToM2", QStringLiteral("～"));
    to->addWidget(lblToM2);
    makePeriod(pnl_toYM2, to, "edtY2", "UpDownY2", "edtM2", "UpDownM2", edtY2, UpDownY2, edtM2,
               UpDownM2);
    toBox->addLayout(to);
    lblYMMemo = kit::label(pnl_toYM2, "lblYMMemo",
                           QStringLiteral("若起止年月相同则一次处理一个月；否则，一次处理多月。"));
    textColour(lblYMMemo, kSilver);
    toBox->addWidget(lblYMMemo);
    ym->addStretch();
    ym->addWidget(pnl_frmYM);
    ym->addWidget(pnl_toYM2);
    ym->addStretch();
    right->addWidget(pnl_YM);

    Panel4 = heading(this, "Panel4", QString());
    Panel4->setMinimumHeight(4);
    right->addWidget(Panel4);
    rdoGrpYM = new TRadioGroup(QString(), this);
    rdoGrpYM->setObjectName(QStringLiteral("rdoGrpYM"));
    right->addWidget(rdoGrpYM);
    chkSortPzh =
        new QCheckBox(QStringLiteral("若有空号凭证，则先将后续的凭证前移，再进行期末处理"), this);
    chkSortPzh->setObjectName(QStringLiteral("chkSortPzh"));
    chkCloseExXlsWPS = new QCheckBox(
        QStringLiteral(
            "处理前自动关闭外部打开的电子表（注：外部打开电子表时可能导致无法生成报表）"),
        this);
    chkCloseExXlsWPS->setObjectName(QStringLiteral("chkCloseExXlsWPS"));
    chkNotGenBB = new QCheckBox(QStringLiteral("本次处理暂不生成报表（但会自动删除旧报表）"), this);
    chkNotGenBB->setObjectName(QStringLiteral("chkNotGenBB"));
    for (QCheckBox* c : {chkSortPzh, chkCloseExXlsWPS, chkNotGenBB}) right->addWidget(c);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A log line is read whole: one that would wrap puts its last characters on a line of
    // their own, read as a line of its own. A long line scrolls sideways instead.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setFont(vcl::designFont(QStringLiteral("宋体"), 15));
    right->addWidget(Memo1, 1);
    auto* progress = new QGridLayout;
    lblPrg1 = kit::label(this, "lblPrg1", QStringLiteral("总进程："));
    PrgBar1 = new vcl::TProgressBar(this);
    PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
    lblPrg2 = kit::label(this, "lblPrg2", QStringLiteral("分进程："));
    PrgBar2 = new vcl::TProgressBar(this);
    PrgBar2->setObjectName(QStringLiteral("PrgBar2"));
    progress->addWidget(lblPrg1, 0, 0);
    progress->addWidget(PrgBar1, 0, 1);
    progress->addWidget(lblPrg2, 1, 0);
    progress->addWidget(PrgBar2, 1, 1);
    right->addLayout(progress);
    auto* buttons = new QHBoxLayout;
    btnStart = kit::button(this, "btnStart", QStringLiteral("开始"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnClose);
    for (QPushButton* b : {btnStart, btnClose}) b->setMinimumSize(105, 36);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);
    body->addLayout(right, 3);
    root->addLayout(body, 1);
    resize(1010, 666);

    // The notes and the run's log stand between the options and 开始; Tab goes from the options
    // to 开始 and reaches the log last.
    vcl::tabSequence({btnClose, Memo1});
    vcl::connectHandlers(this);
    connect(chkLst, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also reports unticking and changes made by code, and neither may touch the
        // period fields. The item is made current first because chkLstClickCheck works on the
        // chosen row, not on the item that changed.
        if (filling_ || !item || item->checkState() != Qt::Checked) return;
        chkLst->setCurrentItem(item);
        chkLstClickCheck();
    });
    for (QLineEdit* e : {edtY, edtM, edtY2, edtM2}) digitsOnly(e);
    // The limits match those in the Exit slots below and must be changed together with them: four
    // characters for a year, 1 to 12 for a month. Each check reads the field's text when it is
    // called, not now.
    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM, [this] { return CheckFloatText("月", s(edtM->text()), 1, 12); });
    vcl::setExitCheck(
        edtY2, [this] { return CheckTextLengthRange("年", s(edtY2->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM2, [this] { return CheckFloatText("月", s(edtM2->text()), 1, 12); });
    connect(this, &QDialog::finished, this, &TfrmPzQm::FormClose);

    // FormCreate.
    multiMonth_ = IniReadSetting(GetIniFileName(),
                                 {ini::runparams::Section, ini::runparams::QmMultiMon}) == "1";
    // The end fields are hidden in single-month mode but still exist and still go into the
    // request; btnStartClick makes them equal to the start.
    pnl_toYM2->setVisible(multiMonth_);
    const QDate today = QDate::currentDate();
    // The fields start from today's year and month, with years limited to 1972 to 3000 and months
    // to 1 to 12. Ticking a set later replaces these values with the set's own period.
    for (auto [field, updown, isYear] :
         {std::tuple{edtY, UpDownY, true}, std::tuple{edtM, UpDownM, false},
          std::tuple{edtY2, UpDownY2, true}, std::tuple{edtM2, UpDownM2, false}}) {
        updown->setAssociate(field);
        updown->setRange(isYear ? 1972 : 1, isYear ? 3000 : 12);
        updown->setPosition(isYear ? today.year() : today.month());
        field->setToolTip(QString::fromUtf8(kFieldHint));
    }
    // Must follow the reading of multiMonth_, which decides the wording, and precede setItemIndex
    // and the colouring of the buttons, which need the items to exist.
    radioSuffixes();
    rdoGrpYM->setItemIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(lblPrg1), static_cast<QWidget*>(PrgBar1),
                       static_cast<QWidget*>(lblPrg2), static_cast<QWidget*>(PrgBar2)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(rdoGrpYM), static_cast<QWidget*>(chkSortPzh),
                       static_cast<QWidget*>(chkCloseExXlsWPS), static_cast<QWidget*>(chkNotGenBB)})
        textColour(w, kGreyText);
    for (int i = 0; i < rdoGrpYM->count(); ++i) textColour(rdoGrpYM->button(i), kGreyText);

    PeriodEndDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, chkLst, pnlZT_filter, PeriodEndSetQuery);
    Selector->setParallelLists(lstYM0, lstYM1);
    Selector->setSearchTopFrom(pnlZT);
    // Both callbacks are set before Fill, because the three lists are built by onFilled and by
    // nothing else in this constructor.
    Selector->onFilled = [this] { FillPeriodEndSetList(); };
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>&) { showChosenRow(); };
    Selector->Fill(false);
    // Counted after Fill, since accountSetCount gives 0 while the query is not open.
    pnlZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(accountSetCount()));
    kit::setLines(Memo1, kHelpLines);
    FitFormToScreen(this);
}

// Closes the query even when the dialog was destroyed without having emitted finished.
TfrmPzQm::~TfrmPzQm() {
    FormClose();
    if (frmPzQm == this) frmPzQm = nullptr;
}

int TfrmPzQm::accountSetCount() const {
    return PeriodEndSetQuery && PeriodEndSetQuery->Active() ? PeriodEndSetQuery->RecordCount() : 0;
}

// With several months the two choices refer to the end of the span. For 2024.3 to 2024.5, moving
// on means 2024.6 and staying means 2024.5, hence the added words.
void TfrmPzQm::radioSuffixes() {
    const QString s0 = multiMonth_ ? QStringLiteral(" (指终止年月的下月)") : QString();
    const QString s1 = multiMonth_ ? QStringLiteral(" (指终止年月)") : QString();
    rdoGrpYM->setItems(
        {QStringLiteral("处理完毕自动转入下月") + s0, QStringLiteral("处理完毕仍停留在本月") + s1},
        2);
}

void TfrmPzQm::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM->setFocus();
}

void TfrmPzQm::edtY2KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM2->setFocus();
}

void TfrmPzQm::edtMKeyUp(int& key, vcl::ShiftState) { monthKeyUp(key, edtY); }
void TfrmPzQm::edtM2KeyUp(int& key, vcl::ShiftState) { monthKeyUp(key, edtY2); }

// Shared by both month fields: Up returns to the year of the same pair, while Enter or Down goes
// on to the start button.
void TfrmPzQm::monthKeyUp(int key, QLineEdit* year) {
    if (key == vcl::VK_UP) year->setFocus();
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) btnStart->setFocus();
}

// Adds one row to each list per record, in one pass, so that a row number means the same set in
// all three. Every item is new, so earlier ticks are lost. Without an open query the lists are
// left empty.
void TfrmPzQm::FillPeriodEndSetList() {
    filling_ = true;
    chkLst->clear();
    lstYM0->clear();
    lstYM1->clear();
    if (PeriodEndSetQuery && PeriodEndSetQuery->Active()) {
        db::RecordSet& rs = *PeriodEndSetQuery;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            QListWidgetItem* item = chkLst->addCheckItem(q(rs.AsString("mc")));
            // The record's id travels with the item, and btnStartClick reads it back from there;
            // the visible text carries only the name.
            item->setData(Qt::UserRole, qlonglong(rs.FieldByName("id").AsInteger()));
            // Year and month are joined as they are stored, so year 2024 and month 5 show as
            // "2024.5".
            lstYM0->addItem(q(rs.AsString("beginYear") + "." + rs.AsString("beginMonth")));
            lstYM1->addItem(q(rs.AsString("jzYear") + "." + rs.AsString("jzMonth")));
        }
    }
    filling_ = false;
}

// A dialog can receive further show events, for instance when it is restored after being
// minimised. The flag keeps those from choosing and ticking the default set again.
void TfrmPzQm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TfrmPzQm::FormShow() {
    // A default set in the first row is not preselected; the demonstration ticks its own.
    const int row = Selector->ChooseOnShow(DefaultSetPosition::NotFirst, !PeriodEndDemoMode);
    // A negative row means that there is no set to tick.
    if (row < 0) return;
    // The tick is set silently and the handler is then called directly, so the period is copied
    // exactly once. The handler looks at the chosen row, so it relies on ChooseOnShow having made
    // this row the current one.
    filling_ = true;
    chkLst->setChecked(row, true);
    filling_ = false;
    chkLstClickCheck();
}

// Runs on finished and again from the destructor.
void TfrmPzQm::FormClose() { CloseDbQuery(PeriodEndSetQuery, true); }

void TfrmPzQm::btnCloseClick() { close(); }

// While RunPeriodEnd is still on the stack it writes to this window through WindowHost, so the
// window has to stay until it returns.
void TfrmPzQm::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc reaches a QDialog through reject without a close event, so the running_ test is needed here
// as well.
void TfrmPzQm::reject() {
    if (!running_) QDialog::reject();
}

// The row is tested against each list's own length, and -1, meaning no chosen row, leaves the
// selections as they are.
void TfrmPzQm::selectRow(int row) {
    for (QListWidget* l : {static_cast<QListWidget*>(chkLst), lstYM0, lstYM1})
        if (row >= 0 && row < l->count()) l->setCurrentRow(row);
}

void TfrmPzQm::chkLstClick() { Selector->ItemChosen(); }

// Called by the selector once a set is chosen. The period lists first take over the scroll
// position of chkLst, so that the same rows are in view, and then the row is selected in all
// three.
void TfrmPzQm::showChosenRow() {
    const int top = chkLst->verticalScrollBar()->value();
    lstYM0->verticalScrollBar()->setValue(top);
    lstYM1->verticalScrollBar()->setValue(top);
    selectRow(vcl::chosenRow(chkLst));
}

void TfrmPzQm::lstYM0Click() { selectRow(vcl::chosenRow(lstYM0)); }

void TfrmPzQm::lstYM1Click() { selectRow(vcl::chosenRow(lstYM1)); }

// Copies the chosen set's period into both pairs, so a set at 2024.5 gives 2024 and 5 as start and
// as end. An unticked row changes nothing, and with several ticks the set ticked last determines
// the fields.
void TfrmPzQm::chkLstClickCheck() {
    const int row = vcl::chosenRow(chkLst);
    if (row < 0 || !chkLst->checked(row)) return;
    const std::optional<ChosenAccountSet> set = Selector->SetOfItem(row);
    if (!set) return;
    edtY->setText(QString::number(set->jzYear));
    edtM->setText(QString::number(set->jzMonth));
    edtY2->setText(edtY->text());
    edtM2->setText(edtM->text());
}

void TfrmPzQm::btnALLYesClick() {
    // Without the flag each tick would run chkLstClickCheck, and the period fields would end up
    // with the last set's period. As it is, they keep what the operator entered.
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, true);
    filling_ = false;
}

void TfrmPzQm::btnALLNotClick() {
    filling_ = true;
    for (int i = 0; i < chkLst->count(); ++i) chkLst->setChecked(i, false);
    filling_ = false;
}

// The end follows the start, so a span is entered start first: changing the start month from 3 to
// 4 also sets the end month to 4, whatever it was before.
void TfrmPzQm::edtYChange() { edtY2->setText(edtY->text()); }

void TfrmPzQm::edtMChange() { edtM2->setText(edtM->text()); }

void TfrmPzQm::edtYExit() {
    if (!CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1")) edtY->setFocus();
}

void TfrmPzQm::edtMExit() {
    if (!CheckFloatText("月", s(edtM->text()), 1, 12)) edtM->setFocus();
}

void TfrmPzQm::edtY2Exit() {
    if (!CheckTextLengthRange("年", s(edtY2->text()), 4, 4, "-1", "-1")) edtY2->setFocus();
}

void TfrmPzQm::edtM2Exit() {
    if (!CheckFloatText("月", s(edtM2->text()), 1, 12)) edtM2->setFocus();
}

// Leaving out the reports selects "stay in this month" (item 1), and unticking selects "go to the
// next month" (item 0). An earlier choice in the group is overwritten either way.
void TfrmPzQm::chkNotGenBBClick() { rdoGrpYM->setItemIndex(chkNotGenBB->isChecked() ? 1 : 0); }

// The run never needs a spreadsheet program and never starts one, so there is none of its
// own to close; the operator's are left alone.
void TfrmPzQm::chkCloseExXlsWPSClick() {}

void TfrmPzQm::pnlZT_filterClick() {
    PeriodEndDbName.clear();
    Selector->Search(false, false);
    chkLst->setFocus();
}

// Memo1 is not in the list, so the log can still be scrolled and read during a run. The up-down
// buttons are listed separately from their fields because they could change the values too.
void TfrmPzQm::setRunning(bool on) {
    running_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnStart,         btnClose,   btnALLYes, btnALLNot, pnlZT_filter, chkLst,
             lstYM0,           lstYM1,     edtY,      edtM,      edtY2,        edtM2,
             UpDownY,          UpDownM,    UpDownY2,  UpDownM2,  rdoGrpYM,     chkSortPzh,
             chkCloseExXlsWPS, chkNotGenBB})
        w->setEnabled(!on);
}

void TfrmPzQm::btnStartClick() {
    if (running_) return;
    // The start button is about to be disabled, so the keyboard goes to the log, which stays
    // enabled.
    if (!PeriodEndDemoMode) Memo1->setFocus();
    PeriodEndRequest request;
    for (int i = 0; i < chkLst->count(); ++i) {
        if (!chkLst->checked(i)) continue;
        PeriodEndSetChoice set;
        set.id = chkLst->item(i)->data(Qt::UserRole).toLongLong();
        set.name = s(chkLst->item(i)->text());
        // If the selector finds no record for the row, the set is still sent, with the period that
        // PeriodEndSetChoice starts with.
        if (const std::optional<ChosenAccountSet> chosen = Selector->SetOfItem(i)) {
            set.jzYear = chosen->jzYear;
            set.jzMonth = chosen->jzMonth;
        }
        request.sets.push_back(set);
    }
    // The end fields are hidden in this mode, so an old value in them could not be seen. Making
    // them equal to the start limits the run to one month.
    if (!request.sets.empty() && !multiMonth_) {
        edtY2->setText(edtY->text());
        edtM2->setText(edtM->text());
    }
    // The texts go over as typed; RunPeriodEnd can refuse them and name the field concerned.
    request.startYear = s(edtY->text());
    request.startMonth = s(edtM->text());
    request.endYear = s(edtY2->text());
    request.endMonth = s(edtM2->text());
    request.choices.multiMonth = multiMonth_;
    request.choices.renumber = chkSortPzh->isChecked();
    request.choices.noReport = chkNotGenBB->isChecked();
    request.choices.stayInMonth = rdoGrpYM->itemIndex() == 1;

    WindowHost host(*this);
    setRunning(true);
    // Stays None when a refusal concerns no particular field; the keyboard is then left where it
    // is.
    PeriodEndField refused = PeriodEndField::None;
    const PeriodEndResult result = RunPeriodEnd(request, host, &refused);
    setRunning(false);
    // A refusal returns before the options and lists are reset, so the operator can correct one
    // field and start again with the same ticks.
    if (result == PeriodEndResult::Refused) {
        // The keyboard goes to the field the message names, as when that field is left wrong.
        QLineEdit* field = refused == PeriodEndField::StartYear    ? edtY
                           : refused == PeriodEndField::StartMonth ? edtM
                           : refused == PeriodEndField::EndYear    ? edtY2
                           : refused == PeriodEndField::EndMonth   ? edtM2
                                                                   : nullptr;
        if (field && !PeriodEndDemoMode) vcl::sendKeyboardTo(field);
        return;
    }

    // Leaving out the reports applies to one run. setChecked emits no clicked signal, so the slot
    // is called directly to put the radio group back to item 0.
    chkNotGenBB->setChecked(false);
    chkNotGenBBClick();
    if (PeriodEndSetQuery && PeriodEndSetQuery->Active()) {
        // The run may have moved the sets' bookkeeping periods, so the records are read again
        // before the lists are rebuilt. Any search filter is dropped as well, and the lists come
        // back with no set ticked.
        PeriodEndSetQuery->SetFiltered(false);
        PeriodEndSetQuery->Requery();
    }
    FillPeriodEndSetList();
    if (!PeriodEndDemoMode) Memo1->setFocus();
}
