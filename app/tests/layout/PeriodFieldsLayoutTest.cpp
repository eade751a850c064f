// The fields of a period that a window shows only in some state, looked at in that state on the
// screen this run was given (CTest runs the program once per screen size: 1024×768, 1366×768 and
// 1920×1080).
//
// 期末自动生成凭证的设置 opened by 增加 on the list of rules: a category
// clicked, each kind of 有效区间 chosen in its list as a user chooses it (the list dropped by a
// click and an item clicked, or moved to with the arrows and taken with Enter, or the closed list
// stepped with the arrow keys), and after each the labels and fields of the period the kind asks
// for are shown whole, none lying over another control of the header, each field wide enough for
// the four or two digits it takes; those the kind does not ask for are hidden. Tab then reads the
// header in its order.
#include <gtest/gtest.h>

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "CheckSamples.h"
#include "RuleEditorMade.h"
#include "accountsets/AccountSetCreation.h"
#include "app/EveryWindow.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserInput.h"
#include "testsupport/ui/UserSteps.h"

QWidget* RuleEditorForANewRule() {
    {
        TfrmJcAutoPz list;
        list.show();
        settle();
    }
    RuleEditMode = 0;
    RuleNumber = -1;
    RuleCategory = -1;
    AccountCodeWidth = MaxAccountCodeLength(AutoPzDbName, 1).value_or(1) + 1;
    auto* editor = new TfrmJcAutoPz_set(nullptr);
    editor->Prepare({AutoPzSetName, std::nullopt});
    return editor;
}

namespace {

class PeriodFieldsLayout : public ::testing::Test {
protected:
    TempDir dir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    static void SetUpTestSuite() {
        vcl::ensureApplication();
        RegisterEveryWindow();
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallTestFolder(dir.dir(), {.formDb = true}, error)) << error;
        LoadScreenSettings();
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorPassword.clear();
        OperatorRights.clear();
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(rec);
        NewAccountSet n;
        n.name = "甲账套";
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.unitName = "某某科技有限公司";
        n.kjgs = "433333";
        n.zdbh = 51;
        n.systemEntry = "51    小企业会计准则(小规模、一般)";
        ASSERT_GT(CreateAccountSet(n), 0) << rec.lastText();
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }
};

QString screenName() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// How the user chooses the kind.
enum class ChosenBy { ClickedItem, DroppedListKeys, ClosedListKeys };

// The closed list stepped with the arrow keys to Index, the keyboard brought into it with Tab.
void stepClosedListTo(QComboBox* box, int index) {
    if (QApplication::focusWidget() != box) {
        ASSERT_NO_FATAL_FAILURE(TabInto(box));
    }
    while (box->currentIndex() < index) {
        ASSERT_NO_FATAL_FAILURE(PressKey(box, Qt::Key_Down));
    }
    while (box->currentIndex() > index) {
        ASSERT_NO_FATAL_FAILURE(PressKey(box, Qt::Key_Up));
    }
}

// The controls a user reads in the header: its own and those of the period's panel.
std::vector<QWidget*> headerControls(TfrmJcAutoPz_set& e) {
    std::vector<QWidget*> controls;
    for (QWidget* parent : {e.pnl_mc, e.pnl_period})
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != e.pnl_period && !w->isWindow() && w->isVisibleTo(&e) &&
                !w->objectName().startsWith(QLatin1String("qt_")))
                controls.push_back(w);
        }
    return controls;
}

}  // namespace

// The kinds are chosen in turn in one window, as a user tries them: from 永久 (the period's panel
// hidden) to the whole period, back to an end only, a beginning only, and the whole period again.
TEST_F(PeriodFieldsLayout, EachKindOfARulesValidityShowsItsPeriodFieldsWhole) {
    const struct {
        int kind;
        ChosenBy by;
        bool begin, end;  // the begin and the end fields shown
    } choices[] = {
        {3, ChosenBy::ClickedItem, true, true},     {1, ChosenBy::DroppedListKeys, false, true},
        {2, ChosenBy::ClosedListKeys, true, false}, {0, ChosenBy::ClickedItem, false, false},
        {3, ChosenBy::DroppedListKeys, true, true},
    };
    auto list = std::make_unique<TfrmJcAutoPz>();
    ASSERT_TRUE(showActive(*list));
    bool opened = false;
    onModalNamed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
        opened = true;
        auto& e = *static_cast<TfrmJcAutoPz_set*>(w);
        ASSERT_TRUE(showActive(e));
        ASSERT_TRUE(TakeUserSteps(&e, {ChooseItem("rdoGrpLB", 0)}, rec));
        settle(20);
        ASSERT_TRUE(e.pnl_mc->isVisible());
        ASSERT_EQ(e.cmb_period->currentIndex(), 0);
        ASSERT_FALSE(e.pnl_period->isVisible()) << "永久 shows no period";
        QLabel* caption = nullptr;
        for (QLabel* l : e.pnl_mc->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == QStringLiteral("有效区间：")) caption = l;
        ASSERT_NE(caption, nullptr);
        const std::vector<QWidget*> begin = {e.lbl_YM1, e.edt_Y1, e.edt_M1};
        const std::vector<QWidget*> end = {e.lbl_YM2, e.edt_Y2, e.edt_M2};
        for (const auto& c : choices) {
            const QString item = e.cmb_period->itemText(c.kind);
            SCOPED_TRACE(item.toStdString());
            switch (c.by) {
                case ChosenBy::ClickedItem:
                    ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(e.cmb_period, c.kind));
                    break;
                case ChosenBy::DroppedListKeys:
                    ASSERT_NO_FATAL_FAILURE(ChooseFromDropDownByKeys(e.cmb_period, c.kind));
                    break;
                case ChosenBy::ClosedListKeys:
                    ASSERT_NO_FATAL_FAILURE(stepClosedListTo(e.cmb_period, c.kind));
                    break;
            }
            settle(20);
            ASSERT_EQ(e.cmb_period->currentIndex(), c.kind);
            std::vector<QWidget*> period = {caption, e.cmb_period};
            for (const auto& [shown, part] : {std::pair{c.begin, &begin}, std::pair{c.end, &end}})
                for (QWidget* w : *part) {
                    EXPECT_EQ(w->isVisible(), shown) << w->objectName().toStdString();
                    if (shown) period.push_back(w);
                }
            std::vector<LayoutOffender> found = CheckShownWhole(&e, period);
            // None of them lies over another control of the header either.
            for (const LayoutOffender& o : CheckShownWhole(&e, headerControls(e)))
                if (o.fault.startsWith(QStringLiteral("overlaps"))) found.push_back(o);
            EXPECT_TRUE(found.empty()) << "on " << screenName().toStdString() << ":\n"
                                       << DescribeOffenders(found);
        }
        // Laid out in two rows, the header is still read by Tab as before: the summary, the
        // attachments, the validity and its period, the timing.
        QStringList header;
        for (QWidget* stop : vcl::tabStopsInOrder(&e)) {
            if (!e.pnl_mc->isAncestorOf(stop)) continue;
            // The radio group is one stop, whichever of its items Tab lands on.
            const QString name =
                e.rdoGrpWhen->isAncestorOf(stop) ? e.rdoGrpWhen->objectName() : stop->objectName();
            if (header.isEmpty() || header.back() != name) header << name;
        }
        EXPECT_EQ(header.join(QLatin1Char(' ')).toStdString(),
                  "edtZY0 edtFjs cmb_period edt_Y1 edt_M1 edt_Y2 edt_M2 rdoGrpWhen");
        QTest::mouseClick(e.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnAdd, Qt::LeftButton);
    ASSERT_TRUE(opened) << "增加 opened no editor: " << rec.lastText();
}

namespace {

// The controls a panel shows the user: its own, and those of the panels it holds.
void shownIn(QWidget* panel, std::vector<QWidget*>& controls) {
    for (QObject* o : panel->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QByteArray kind = w->metaObject()->className();
        if (kind == "QWidget" || kind == "QFrame")
            shownIn(w, controls);
        else
            controls.push_back(w);
    }
}

}  // namespace

// The other windows whose period the user sees only in a state: each made as the program makes
// it, brought to that state as a user brings it (or with the setting that shows it), and every
// label, field and arrow of its period shown whole, none over another, each field wide enough for
// the digits it takes.
TEST_F(PeriodFieldsLayout, EveryPeriodShownInAStateShowsItsFieldsWhole) {
    const struct {
        const char* window;
        std::vector<UserStep> steps;
        const char* setting;  // a key of [RunParams] set to "1" while the window is made
        const char* panel;    // the panel that holds the period
    } rows[] = {
        // 启用年月 of the copy, with the copy chosen as a new set.
        {"TfrmZTCopy", {ClickOn("rdoCopy2")}, nullptr, "Panel2"},
        // 修改范围, with the vouchers of one month chosen.
        {"TfrmPzSr_modiZD", {ChooseItem("rdoGrpMode", 1)}, nullptr, "Panel1"},
        // The months closed from and to, with several months a run set.
        {"TfrmPzQm", {}, ini::runparams::QmMultiMon, "pnl_YM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window);
        if (row.setting)
            IniWriteString(GetIniFileName(), ini::runparams::Section, row.setting, "1");
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(row.window), nullptr));
        if (row.setting)
            IniWriteString(GetIniFileName(), ini::runparams::Section, row.setting, "0");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(TakeUserSteps(w.get(), row.steps, rec));
        settle(20);
        auto* panel = w->findChild<QWidget*>(QString::fromLatin1(row.panel));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        std::vector<QWidget*> controls;
        shownIn(panel, controls);
        QStringList names;
        for (QWidget* c : controls) names << OffenderControlName(c);
        // A year, a month and their captions at least: a panel found empty checks nothing.
        ASSERT_GE(controls.size(), 4u) << names.join(QStringLiteral(", ")).toStdString();
        const std::vector<LayoutOffender> found = CheckShownWhole(w.get(), controls);
        EXPECT_TRUE(found.empty()) << "on " << screenName().toStdString() << ":\n"
                                   << DescribeOffenders(found);
        w->close();
    }
}
