// The account picker driven as the operator drives it, on the shipped 小企业会计准则 chart.
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <functional>

#include "ShellWindowFixture.h"
#include "core/IniKeys.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/ui/UserInput.h"

namespace {

class AccountPicker : public ShellWindows {
protected:
    void SetUp() override {
        ShellWindows::SetUp();
        bookChart();
        SelectKm2DbName = "cw001.mdb";
        SelectKm2Where.clear();
        SelectKm2Reload = true;
        SelectKm2OK = 0;
        SelectKm2TopRow = SelectKm2Row = 1;
        SelectKm2MaxLevel = 4;
        SelectKm2DemoMode = true;  // no one-time hint unless a test asks for it
        SelectKm2ChartChanged = SelectKm2LineRefresh = false;
    }
    void TearDown() override {
        delete frmSelectKm2;
        CloseDbQuery(SelectKm2Query, true);
        SelectKm2DemoMode = false;
        ShellWindows::TearDown();
    }
    TfrmSelectKm2* open() {
        if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
        EXPECT_TRUE(showActive(*frmSelectKm2));
        // The release of the key that opened the picker (F5 on the voucher line).
        vcl::sendKeyUp(frmSelectKm2->txtInput, vcl::VK_F5);
        return frmSelectKm2;
    }
    void type(const QString& text) {
        frmSelectKm2->txtInput->setFocus();
        frmSelectKm2->txtInput->clear();
        vcl::typeText(frmSelectKm2->txtInput, text);
    }
    std::vector<std::string> listedCodes() const {
        std::vector<std::string> out;
        const vcl::TStringGrid* g = frmSelectKm2->StringGrid1;
        for (int r = 1; r < g->rowCount(); ++r)
            if (!g->cell(1, r).empty()) out.push_back(g->cell(1, r));
        return out;
    }
    int leafCount() {
        return int(set.scalar("select count(*) from kjkmGL where mj <> 0").asInteger());
    }
};

TEST_F(AccountPicker, TypingNarrowsTheListAndOkLeavesTheQueryOnTheChosenAccount) {
    TfrmSelectKm2* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("科目选择"));
    const vcl::TStringGrid* g = w->StringGrid1;
    EXPECT_EQ(g->colCount(), 6);
    EXPECT_EQ(g->cell(4, 0), "名称");
    EXPECT_EQ(g->rowCount() - 1, leafCount());
    EXPECT_EQ(g->cell(0, 1), "1");
    EXPECT_EQ(g->cell(1, 1), "1001");
    EXPECT_FALSE(SelectKm2Reload);

    for (const QString& typed : {QStringLiteral("kcxj"), QStringLiteral("KCXJ")}) {
        type(typed);
        EXPECT_EQ(listedCodes(), std::vector<std::string>{"1001"}) << typed.toStdString();
        EXPECT_EQ(g->cell(4, 1), "库存现金");
    }
    type(QStringLiteral("1002"));
    const std::vector<std::string> with1002 = listedCodes();
    ASSERT_GE(with1002.size(), 3u);
    EXPECT_EQ(with1002[0], "1002");
    EXPECT_EQ(with1002[1], "1101002");
    for (const std::string& code : with1002)
        EXPECT_NE(code.find("1002"), std::string::npos) << code;
    // ↓ into the list, down one row, Enter: 确认.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_DOWN);
    EXPECT_TRUE(w->StringGrid1->hasFocus());
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_DOWN);
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_RETURN);
    EXPECT_EQ(SelectKm2OK, 1);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(SelectKm2Query);
    EXPECT_EQ(SelectKm2Query->AsString("dm"), "1101002");
    EXPECT_EQ(SelectKm2Query->AsString("mc"), "短期投资  债券");
    EXPECT_EQ(SelectKm2Row, 2);

    // Shown again without a reload: the same filter, the same row.
    open();
    EXPECT_EQ(w->txtInput->text(), QStringLiteral("1002"));
    EXPECT_EQ(listedCodes(), with1002);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 1);
    // Esc cancels and keeps everything as it was.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_ESCAPE);
    EXPECT_EQ(SelectKm2OK, 0);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AccountPicker, ARememberedRowBeyondAShorterListIsIgnored) {
    SelectKm2TopRow = 40;
    SelectKm2Row = 45;
    TfrmSelectKm2* w = open();
    EXPECT_EQ(w->StringGrid1->row(), 45);
    w->btnCancelClick();
    SelectKm2Where = " Where (lb=3)";
    SelectKm2Reload = true;
    open();
    EXPECT_EQ(w->StringGrid1->row(), 1);
    EXPECT_EQ(w->txtInput->text(), QString());
}

TEST_F(AccountPicker, TheCallersRestrictionAndNothingToConfirm) {
    set.exec("update kjkmGL set sx = 9 where dm in ('1801001', '1801002')");
    SelectKm2Where = " Where (sx=9)";
    TfrmSelectKm2* w = open();
    EXPECT_EQ(listedCodes(), (std::vector<std::string>{"1801001", "1801002"}));
    EXPECT_EQ(w->StringGrid1->cell(5, 1), "摊销或预提");
    // Blanks alone begin no column.
    type(QStringLiteral("  "));
    EXPECT_TRUE(listedCodes().empty());
    type(QString());
    vcl::sendKeyUp(w->txtInput, vcl::VK_BACK);
    EXPECT_EQ(listedCodes().size(), 2u);

    // 确认 however it is given, with a filter that matches nothing: the picker closes with
    // OK and the query is left past its end, on no chosen account.
    struct Case {
        const char* how;
        std::function<void(TfrmSelectKm2*)> confirm;
    } cases[] = {
        {"确认", [](TfrmSelectKm2* p) { p->btnConfirm->click(); }},
        {"Enter in the box",
         [](TfrmSelectKm2* p) { vcl::sendVirtualKey(p->txtInput, vcl::VK_RETURN); }},
        {"double click", [](TfrmSelectKm2* p) { p->StringGrid1DblClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        type(QStringLiteral("zzzz"));
        EXPECT_TRUE(listedCodes().empty());
        EXPECT_EQ(w->StringGrid1->rowCount(), 2);  // one empty data row
        SelectKm2OK = 0;
        c.confirm(w);
        EXPECT_EQ(SelectKm2OK, 1);
        EXPECT_FALSE(w->isVisible());
        ASSERT_TRUE(SelectKm2Query);
        EXPECT_TRUE(SelectKm2Query->Eof());
    }
    // Without an open list 确认 does nothing.
    open();
    CloseDbQuery(SelectKm2Query, true);
    SelectKm2OK = 0;
    w->btnConfirmClick();
    EXPECT_EQ(SelectKm2OK, 0);
    EXPECT_TRUE(w->isVisible());
    w->btnCancelClick();
}

TEST_F(AccountPicker, KeysMoveBetweenInputAndListAndTheReturningKeyDoesNotFilter) {
    TfrmSelectKm2* w = open();
    type(QStringLiteral("yh"));
    const auto listed = listedCodes();
    ASSERT_GE(listed.size(), 2u);
    vcl::sendVirtualKey(w->txtInput, vcl::VK_NEXT);
    ASSERT_TRUE(w->StringGrid1->hasFocus());
    EXPECT_EQ(w->StringGrid1->col(), 1);
    // ↑ on row 1 goes back to the input box; its release there filters nothing.
    w->txtInput->setText(QStringLiteral("1"));  // as if changed meanwhile
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_UP);
    EXPECT_TRUE(w->txtInput->hasFocus());
    EXPECT_EQ(listedCodes(), listed);
    // The next release filters again.
    vcl::sendKeyUp(w->txtInput, '1');
    EXPECT_GT(listedCodes().size(), listed.size());
    // ← in column 1 returns too.
    vcl::sendVirtualKey(w->txtInput, vcl::VK_RIGHT);
    ASSERT_TRUE(w->StringGrid1->hasFocus());
    vcl::sendVirtualKey(w->StringGrid1, vcl::VK_LEFT);
    EXPECT_TRUE(w->txtInput->hasFocus());
    // A double click confirms.
    w->StringGrid1->setCurrent(1, 3);
    const std::string third = w->StringGrid1->cell(1, 3);
    w->StringGrid1DblClick();
    EXPECT_EQ(SelectKm2OK, 1);
    EXPECT_EQ(SelectKm2Query->AsString("dm"), third);
}

// The user's own keys: the release of the key that opened the picker was spent where it was
// pressed and never comes to the input box, and ↑'s release stays in the list; the first key the
// user types then filters at once.
TEST_F(AccountPicker, TheFirstKeyTypedFiltersAlsoWhenTheOpeningKeysReleaseNeverCame) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    ASSERT_TRUE(showActive(*frmSelectKm2));
    TfrmSelectKm2* w = frmSelectKm2;
    ASSERT_EQ(QApplication::focusWidget(), w->txtInput);
    const size_t all = listedCodes().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    const auto listed = listedCodes();
    ASSERT_FALSE(listed.empty());
    EXPECT_LT(listed.size(), all);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "1001"), listed.end());
    for (const std::string& code : listed) EXPECT_NE(code.find('2'), std::string::npos) << code;
    // Into the list and back with ↑; the next key typed filters again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), w->StringGrid1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), w->txtInput);
    EXPECT_EQ(listedCodes(), listed);
    // The box's text came back selected: the key typed replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    const auto again = listedCodes();
    EXPECT_NE(std::find(again.begin(), again.end(), "1001"), again.end());
    for (const std::string& code : again) EXPECT_NE(code.find('1'), std::string::npos) << code;
}

// The row chosen last time comes back when the picker is shown again, but a list narrowed by
// typing starts on its first row: Enter in the box after typing a code takes that code, never
// whatever account stands where the old row was.
TEST_F(AccountPicker, TypingAfterAnEarlierChoiceConfirmsTheFirstAccountListed) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    TfrmSelectKm2* w = frmSelectKm2;
    for (const char* typed : {"1002", "1001"}) {
        SCOPED_TRACE(typed);
        // Into the whole list, five rows down, Enter: the sixth account.
        ASSERT_TRUE(showActive(*w));
        ASSERT_EQ(QApplication::focusWidget(), w->txtInput);
        PressKey(w->txtInput, Qt::Key_Down);
        for (int i = 0; i < 5; ++i) PressKey(w->StringGrid1, Qt::Key_Down);
        const std::string sixth = w->StringGrid1->cell(1, 6);
        PressKey(w->StringGrid1, Qt::Key_Return);
        ASSERT_EQ(SelectKm2OK, 1);
        ASSERT_EQ(SelectKm2Query->AsString("dm"), sixth);

        SelectKm2OK = 0;
        ASSERT_TRUE(showActive(*w));
        ASSERT_EQ(QApplication::focusWidget(), w->txtInput);
        EXPECT_EQ(w->StringGrid1->row(), 6);  // the remembered row, before any key
        TypeWhereTheKeyboardIs(w, QString::fromLatin1(typed));
        ASSERT_GE(listedCodes().size(), 6u);  // the old row is still a row of the list
        EXPECT_EQ(listedCodes().front(), typed);
        EXPECT_EQ(w->StringGrid1->row(), 1);
        PressKey(w->txtInput, Qt::Key_Return);
        ASSERT_EQ(SelectKm2OK, 1);
        EXPECT_EQ(SelectKm2Query->AsString("dm"), typed);
        EXPECT_EQ(SelectKm2Row, 1);
        // The next showing lists every account again, the box emptied.
        SelectKm2Reload = true;
    }
}

// A part of a name typed in Chinese comes from the input method as composed text, with no key
// of its own: the list is narrowed to it at once, and Enter takes the first account listed.
TEST_F(AccountPicker, ANamePartComposedByTheInputMethodFiltersTheList) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    ASSERT_TRUE(showActive(*frmSelectKm2));
    TfrmSelectKm2* w = frmSelectKm2;
    ASSERT_EQ(QApplication::focusWidget(), w->txtInput);
    const size_t all = listedCodes().size();
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("现金"));
    QApplication::sendEvent(QApplication::focusWidget(), &composed);
    ASSERT_EQ(w->txtInput->text(), QStringLiteral("现金"));
    const auto listed = listedCodes();
    ASSERT_FALSE(listed.empty());
    EXPECT_LT(listed.size(), all);
    EXPECT_EQ(listed.front(), "1001");
    for (int r = 1; r <= int(listed.size()); ++r)
        EXPECT_NE(w->StringGrid1->cell(4, r).find("现金"), std::string::npos)
            << w->StringGrid1->cell(4, r);
    PressKey(w->txtInput, Qt::Key_Return);
    ASSERT_EQ(SelectKm2OK, 1);
    EXPECT_EQ(SelectKm2Query->AsString("dm"), "1001");
}

TEST_F(AccountPicker, TheHintIsShownOncePerSettingsFileAndNeverInTheDemonstration) {
    SelectKm2DemoMode = false;
    const std::string ini = root + "cw.ini";
    ASSERT_FALSE(IniValueExists(ini, ini::first::Section, ini::first::SelectKj));
    TfrmSelectKm2* w = open();
    const int tall = w->lblMemo->geometry().bottom() + 1;
    EXPECT_EQ(w->height(), tall);
    EXPECT_EQ(w->lblMemo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(IniReadString(ini, ini::first::Section, ini::first::SelectKj, ""), "1");
    w->btnCancelClick();
    delete w;
    w = open();
    const int shortHeight = w->Panel2->geometry().bottom() + 1;
    EXPECT_EQ(w->height(), shortHeight);
    w->btnHelpClick();  // 操作说明 shows the hint
    EXPECT_EQ(w->height(), tall);
    w->btnHelpClick();
    EXPECT_EQ(w->height(), shortHeight);
    w->btnCancelClick();
    delete w;
    IniDeleteKey(ini, ini::first::Section, ini::first::SelectKj);
    SelectKm2DemoMode = true;
    w = open();
    EXPECT_EQ(w->height(), shortHeight);
    EXPECT_FALSE(IniValueExists(ini, ini::first::Section, ini::first::SelectKj));
}

TEST_F(AccountPicker, DeepChartsGetTallRows) {
    SelectKm2MaxLevel = 5;
    TfrmSelectKm2* w = open();
    EXPECT_EQ(w->StringGrid1->rowHeight(1), 30);
    EXPECT_EQ(w->StringGrid1->rowHeight(0), 25);
}

// A chart window as a later subsystem provides it: pinned to a set, listing none.
class EmptyChartWindow : public QWidget, public PinnedAccountSet, public AccountSetListed {
public:
    static QString pinned;
    static bool shown;
    EmptyChartWindow() : QWidget(nullptr, Qt::Window) {}
    void setPinnedAccountSet(const QString& name) override { pinned = name; }
    int accountSetCount() const override { return 0; }

protected:
    void showEvent(QShowEvent*) override { shown = true; }
};
QString EmptyChartWindow::pinned;
bool EmptyChartWindow::shown = false;

TEST_F(AccountPicker, AddOrSetOpensTheChartWindowByItsClassName) {
    TfrmSelectKm2* w = open();
    SelectKm2SetName = "演示账套";
    type(QStringLiteral("kcxj"));
    // Not built yet: the placeholder says so; afterwards the list is read again.
    QString notYet;
    onModal([&](QWidget* modal) {
        if (auto* l = vcl::control<QLabel>(modal, QStringLiteral("lblNotYet"))) notYet = l->text();
        modal->close();
    });
    ASSERT_FALSE(vcl::isWindowClassRegistered(QStringLiteral("TfrmJcKjFz")));
    w->btnSetClick();
    EXPECT_EQ(notYet, QStringLiteral("此功能尚未提供"));
    EXPECT_TRUE(SelectKm2ChartChanged);
    EXPECT_TRUE(SelectKm2LineRefresh);
    EXPECT_FALSE(SelectKm2Reload);  // the showing after it reloaded
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtInput->text(), QString());
    EXPECT_EQ(w->StringGrid1->rowCount() - 1, leafCount());

    // A chart window with no set to offer is discarded unshown.
    SelectKm2ChartChanged = SelectKm2LineRefresh = false;
    vcl::registerWindowClass(QStringLiteral("TfrmJcKjFz"),
                             [](QWidget*) { return new EmptyChartWindow; });
    w->btnSetClick();
    EXPECT_EQ(EmptyChartWindow::pinned, QStringLiteral("演示账套"));
    EXPECT_FALSE(EmptyChartWindow::shown);
    EXPECT_FALSE(SelectKm2ChartChanged);
    EXPECT_TRUE(w->isVisible());
    vcl::registerWindowClass(QStringLiteral("TfrmJcKjFz"), [](QWidget*) {
        return new TfrmNotYet(QStringLiteral("TfrmJcKjFz"),
                              QStringLiteral("会计科目与辅助科目设置"));
    });
}

}  // namespace
