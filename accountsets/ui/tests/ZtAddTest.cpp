/*
 * Exercises the four-page window that creates an account set, from its first field to the new
 * database. Some tests set the fields and call the handlers directly, which is quick and can carry
 * bad values to the last page; others send keys and clicks, to check focus, tab order and what
 * Enter does. Choosing a system of accounts on the third page sets the coding rule, the report
 * template and the preview, so a rule typed by hand has to be entered after that choice. The final
 * button checks the earlier pages again before it creates anything, and results are read from the
 * registry and the set's own file.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "accountsets/ui/MyZtAdd.h"
#include "core/MyDBUtils.h"
#include "core/MyToXls.h"
#include "core/ui/MyZtSelect.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Holds no state of its own; the folder, the registry and the recorded messages come from
// WindowFolder.
class ZtAdd : public WindowFolder {
protected:
    // Fills the window as a user would, by component names.
    static void fill(TfrmZtAdd& w, const QString& name, const QString& unit, int systemRow) {
        // Values are put in whether or not a page accepts them, so a test can pass a bad name or
        // unit and still have the later pages filled. A systemRow of -1 leaves no system chosen.
        // Setting the row is followed by an explicit lstZDClick, as a user's click would do both.
        vcl::control<QLineEdit>(&w, QStringLiteral("EditA1"))->setText(name);
        ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("ButtonA1Click")));
        vcl::control<QLineEdit>(&w, QStringLiteral("EditB1"))->setText(unit);
        vcl::control<QLineEdit>(&w, QStringLiteral("EditB4"))->setText(QStringLiteral("孙审核"));
        ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("ButtonB2Click")));
        auto* list = vcl::control<QListWidget>(&w, QStringLiteral("lstZD"));
        list->setCurrentRow(systemRow);
        ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("lstZDClick")));
        ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("ButtonC2Click")));
    }
};

}  // namespace

TEST_F(ZtAdd, ASetCreatedThroughTheFourPagesIsListedFirstEverywhere) {
    // This set already has a place in the order, with the lowest eight-digit xh, so the new set
    // has to come before it and not merely before unsorted ones.
    addSet({.mc = "已排序账套", .xh = "00000000"});
    TfrmZtAdd w;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("创建新账套"));
    EXPECT_EQ(w.EditA2->text().toInt(), QDate::currentDate().year());
    EXPECT_EQ(w.EditA3->text().toInt(), QDate::currentDate().month());
    EXPECT_EQ(w.EditC1->text(), QStringLiteral("4333"));
    EXPECT_TRUE(
        w.MemoC1->toPlainText().contains(QStringLiteral("所以强烈推荐选择一个会计科目体系！")));
    ASSERT_EQ(w.lstZD->count(), 16);  // no system and the 15 current systems
    EXPECT_EQ(w.lstZD->item(0)->text(), QStringLiteral("     ( 不选择 )"));
    EXPECT_EQ(w.lstZD->currentRow(), -1);

    fill(w, QStringLiteral("测试账套"), QStringLiteral("某某科技有限公司"), 1);
    EXPECT_EQ(w.PageControl1->currentIndex(), 3);
    EXPECT_EQ(w.lblC3Memo->text(), QStringLiteral("51    小企业会计准则(小规模、一般)"));
    // Each digit is the length of one level of the account code. The digits of 433333 add up to
    // 19, within the limit of 20 that the window enforces, and the field is locked because the
    // rule belongs to the chosen system.
    EXPECT_EQ(w.EditC1->text(), QStringLiteral("433333"));
    EXPECT_FALSE(w.EditC1->isEnabled());
    EXPECT_EQ(w.TemplateWorkbookName, "bbdy_zd51.xls");
    EXPECT_TRUE(
        w.MemoC1->toPlainText().endsWith(QStringLiteral("  可在[基础设置]-[会计科目设置]中进行")));
    ASSERT_GT(w.StringGrid1->rowCount(), 200);
    // Row 0 is the heading, hence one row more than the query has records. cellText takes the
    // column first: column 0 holds the running number and column 1 the account code.
    EXPECT_EQ(w.StringGrid1->rowCount(), int(w.PreviewQuery.size()) + 1);
    EXPECT_EQ(w.StringGrid1->cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(w.StringGrid1->cellText(1, 1), QStringLiteral("1001"));

    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("ButtonD2Click")));
    EXPECT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.prgBar1->value(), 100);
    // The set added at the start took row 1, so the created one is row 2 and its database is
    // cw2.mdb.
    EXPECT_EQ(column(2, "mc").asString(), "测试账套");
    EXPECT_EQ(column(2, "dwsh").asString(), "孙审核");
    EXPECT_EQ(column(2, "beginYear").asInteger(), QDate::currentDate().year());
    EXPECT_TRUE(exists(SysDataDir + "cw2.mdb"));

    // Every kind of selector lists it first.
    for (bool includePaused : {false, true}) {
        // New controls for each pass, so that nothing left from the first filling can make the
        // second look right.
        DbQuery q;
        QComboBox combo;
        ASSERT_TRUE(FillAccountSetCombo(q, &combo, includePaused));
        EXPECT_EQ(combo.itemText(0), QStringLiteral("测试账套"));
        QListWidget list;
        ASSERT_TRUE(FillAccountSetList(q, &list, includePaused));
        EXPECT_EQ(list.item(0)->text(), QStringLiteral("测试账套"));
        vcl::TCheckListBox checks;
        ASSERT_TRUE(FillAccountSetCheckList(q, &checks, includePaused));
        EXPECT_EQ(checks.item(0)->text(), QStringLiteral("测试账套"));
    }
}

TEST_F(ZtAdd, EachRefusalNamesTheFaultOnItsPageAndCreatesNothing) {
    addSet({.mc = "测试账套"});
    struct Case {
        QString name, unit;
        int systemRow;
        QString rule;  // typed with no system
        std::string message;
        int page;
    } cases[] = {
        {QStringLiteral(" a "),
         QStringLiteral("某某科技有限公司"),
         1,
         {},
         "账套名称太短,请检查!",
         0},
        {QStringLiteral(" 测试账套 "),
         QStringLiteral("某某科技有限公司"),
         1,
         {},
         "系统中已存在同名账套！\r\r请另起一个账套名称。",
         0},
        {QStringLiteral("新账套"), QStringLiteral("某公司"), 1, {}, "单位名称太短,请检查!", 1},
        {QStringLiteral("新账套"),
         QStringLiteral("某某科技有限公司"),
         -1,
         {},
         "请选择一个会计科目体系！",
         2},
        {QStringLiteral("新账套"), QStringLiteral("某某科技有限公司"), 0, QStringLiteral("4303"),
         "编码规则中不能包含 0", 2},
        {QStringLiteral("新账套"), QStringLiteral("某某科技有限公司"), 0, QStringLiteral("9"),
         "编码长度应为 2 至 8 位！", 2},
        {QStringLiteral("新账套"), QStringLiteral("某某科技有限公司"), 0, QStringLiteral("9993"),
         "编码中各位总和不能超过 20 ！", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TfrmZtAdd w;
        fill(w, c.name, c.unit, c.systemRow);
        // Set after fill, because choosing the list row there puts in a rule of its own. An empty
        // rule in the case means that the field is left alone.
        if (!c.rule.isEmpty()) w.EditC1->setText(c.rule);
        // Drops whatever the page buttons said during fill, so the message checked below can only
        // come from the final button.
        rec.shown.clear();
        w.ButtonD2Click();
        EXPECT_EQ(rec.lastText(), c.message);
        // Page numbers count from 0. The window has to turn back from wherever it stands to the
        // page with the fault.
        EXPECT_EQ(w.PageControl1->currentIndex(), c.page);
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(sys().scalar("select count(*) from ztGL").asInteger(), 1);
    // A start month that is no month is caught at 确定 too, on page 1.
    TfrmZtAdd w;
    fill(w, QStringLiteral("新账套"), QStringLiteral("某某科技有限公司"), 1);
    // Changed only after the first page was passed with a good month, so the final button has to
    // check it again.
    w.EditA3->setText(QStringLiteral("13"));
    w.ButtonD2Click();
    EXPECT_EQ(rec.lastText(), "[启用月]越界，应在：[1]与[12]之间！");
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(sys().scalar("select count(*) from ztGL").asInteger(), 1);
}

TEST_F(ZtAdd, NoSystemKeepsTheTypedRuleAndChoosingOneReplacesIt) {
    TfrmZtAdd w;
    w.show();  // before the pages are filled: showing the window goes back to the first
    fill(w, QStringLiteral("手工账套"), QStringLiteral("某某科技有限公司"), 0);
    EXPECT_TRUE(w.EditC1->isEnabled());
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_TRUE(
        w.MemoC1->toPlainText().contains(QStringLiteral("●强烈建议你选择一个会计科目体系！")));
    // Typed only to be overwritten: both choices below must replace it, first with 433333 and then
    // with 4333.
    w.EditC1->setText(QStringLiteral("3222"));
    // Back on the third page, the system clicked, then ( 不选择 ) moved to with the keys:
    // each choice sets its rule.
    w.ButtonD1->click();
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
    ClickListItem(w.lstZD, 1);
    EXPECT_EQ(w.EditC1->text(), QStringLiteral("433333"));
    PressKey(w.lstZD, Qt::Key_Up);
    EXPECT_EQ(w.lstZD->currentRow(), 0);
    EXPECT_EQ(w.EditC1->text(), QStringLiteral("4333"));
    EXPECT_TRUE(w.TemplateWorkbookName.empty());
    // Typed again because the last choice put 4333 in the field. This time no choice follows, so
    // 3222 is what must be stored.
    w.EditC1->setText(QStringLiteral("3222"));
    w.ButtonD2Click();
    ASSERT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    EXPECT_EQ(column(1, "kjgs").asString(), "3222");
    // The chosen system is kept in the eMail column as "ZD=" and the list text, without the blanks
    // that the list shows in front of it.
    EXPECT_EQ(column(1, "eMail").asString(), "ZD=( 不选择 )");

    // Discontinued systems come and go with the box.
    TfrmZtAdd again;
    again.chkPause_zd->click();
    // Five more than the 16 entries before. They come after the current systems, so the last one
    // is at index 20.
    EXPECT_EQ(again.lstZD->count(), 21);
    EXPECT_EQ(again.lstZD->item(20)->text(), QStringLiteral("22    基层卫生医疗机构"));
    again.chkPause_zd->click();
    EXPECT_EQ(again.lstZD->count(), 16);
}

// Whether the systems are missing or cannot be read at all, "( 不选择 )" is offered and a
// set is created with it.
TEST_F(ZtAdd, WithoutReadableSystemsNoSystemIsStillOffered) {
    const std::string frmPath = SysDataDir + "cwFrm.mdb";
    // A good copy to start each case from, since every case damages the file in its own way.
    std::filesystem::copy_file(frmPath, frmPath + ".kept");
    struct Case {
        const char* what;
        std::function<void()> spoil;
        size_t boxes;  // the database's message while the list is read
    } cases[] = {
        {"no system rows", [&] { db::Database(frmPath).exec("delete from zdGL0"); }, 0},
        {"no system table", [&] { db::Database(frmPath).exec("drop table zdGL0"); }, 1},
        {"no template database",
         [&] {
             // The connection is closed before the file is replaced, so that none stays open on
             // the old one. The temporary stream closes at the end of its statement, so the text
             // is on disk before the window reads it.
             db::Database::close(frmPath);
             std::filesystem::remove(frmPath);
             std::ofstream(frmPath, std::ios::binary) << "not a database";
         },
         1},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is fixed: close, restore the good copy, then spoil it. Without the restore, a
        // case would start from the damage done by the one before.
        db::Database::close(frmPath);
        std::filesystem::copy_file(frmPath + ".kept", frmPath,
                                   std::filesystem::copy_options::overwrite_existing);
        c.spoil();
        rec.shown.clear();
        TfrmZtAdd w;
        w.FormShow();
        EXPECT_EQ(rec.shown.size(), c.boxes) << rec.lastText();
        ASSERT_EQ(w.lstZD->count(), 1);
        EXPECT_EQ(w.lstZD->item(0)->text(), QStringLiteral("     ( 不选择 )"));
        EXPECT_EQ(w.lstZD->currentRow(), -1);
        // The sets from earlier cases stay in the registry and a repeated name is refused, so each
        // case needs a name of its own.
        const QString name = QStringLiteral("手工账套%1").arg(++made);
        fill(w, name, QStringLiteral("某某科技有限公司"), 0);
        rec.shown.clear();
        w.ButtonD2Click();
        EXPECT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(
            sys().scalar("select eMail from ztGL where mc = ?", {name.toStdString()}).asString(),
            "ZD=( 不选择 )");
    }
}

TEST_F(ZtAdd, FieldsTakeDigitsMoveOnEnterAndHintTheirUse) {
    TfrmZtAdd w;
    w.show();
    QApplication::processEvents();
    w.EditA2->clear();
    w.EditA2->setFocus();
    // Only the digits get through: of 2a0-2.4, the characters 2, 0, 2 and 4 remain.
    vcl::typeText(w.EditA2, QStringLiteral("2a0-2.4"));
    EXPECT_EQ(w.EditA2->text(), QStringLiteral("2024"));
    EXPECT_EQ(
        w.PanelA3->text(),
        QStringLiteral("启用年月指可以开始填制凭证、登记账簿、制作报表的那个月份。本项必须填写"));
    w.EditA1->setFocus();
    EXPECT_EQ(w.PanelA3->text().left(8), QStringLiteral("账套名称用来区分"));
    vcl::sendVirtualKey(w.EditA1, vcl::VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.EditA2);
    vcl::sendVirtualKey(w.EditA2, vcl::VK_UP);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.EditA1);

    // A month out of range keeps the focus in its field.
    w.EditA3->setText(QStringLiteral("0"));
    w.EditA3->setFocus();
    QApplication::processEvents();
    // The move away from the bad month sets off the check. Events are then processed twice, so
    // that focus changes queued by the first round are also done before the focus is read.
    w.EditA1->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[启用月]越界，应在：[1]与[12]之间！");
    EXPECT_EQ(QApplication::focusWidget(), w.EditA3);
    // A valid month again, or leaving the field for the third page would bring the refusal back.
    w.EditA3->setText(QStringLiteral("3"));

    w.PageControl1->setCurrentIndex(2);
    // The rule can be typed only with ( 不选择 ) chosen; a system would lock the field.
    w.lstZD->setCurrentRow(0);
    w.EditC1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(w.MemoC1->toPlainText().contains(QStringLiteral("●关于编码规则的说明")));
    w.EditC1->clear();
    vcl::typeText(w.EditC1, QStringLiteral("4x3"));
    EXPECT_EQ(w.EditC1->text(), QStringLiteral("43"));
    w.close();
}

// Tab from the last field of a page reaches 下一步 before 上一步 (Enter on which turned the page
// back), and Shift+Tab goes the same way back.
TEST_F(ZtAdd, TabFromAPagesLastFieldReachesNextBeforeBack) {
    TfrmZtAdd w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(KeyboardAt(), "EditA1");
    TypeThroughTheWindow(&w, QStringLiteral("键盘账套"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    TypeThroughTheWindow(&w, QStringLiteral("2026"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    TypeThroughTheWindow(&w, QStringLiteral("3"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "ButtonA1");
    KeyThroughTheWindow(&w, Qt::Key_Return);
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    ASSERT_EQ(KeyboardAt(), "EditB1");
    std::vector<std::string> walked;
    // Eight steps make one full round of the second page: four more fields, two buttons, the tab
    // bar under Qt's own object name, and the first field again.
    for (int i = 0; i < 8; ++i) {
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        walked.push_back(KeyboardAt());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"EditB2", "EditB3", "EditB4", "EditB5", "ButtonB2",
                                                "ButtonB1", "qt_tabwidget_tabbar", "EditB1"}));
    // From EditB1 backwards, the three steps pass the tab bar and ButtonB1 and end on ButtonB2, so
    // the next one must reach the last field.
    for (int i = 0; i < 3; ++i) KeyThroughTheWindow(&w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(KeyboardAt(), "ButtonB2");
    KeyThroughTheWindow(&w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(KeyboardAt(), "EditB5");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
}

// A set made with the keys alone, from the first field to 确定: Enter walks each page's fields
// to 下一步 and presses it; the next page then shows with the keyboard in its first field, where
// what is typed at once lands, and Enter does not turn the page back (nor press the page's
// 上一步). The last page has no field: the keyboard stays on the page itself, where Enter presses
// nothing and Tab enters the page. What was typed is what the registry and the new database
// hold.
TEST_F(ZtAdd, ASetIsMadeWithTheKeysAloneFromTheFirstFieldToConfirm) {
    TfrmZtAdd w;
    ASSERT_TRUE(showActive(w));
    std::vector<std::string> pressed;
    // Records every button press by name, so that an Enter meant only to move the keyboard is
    // caught if it also presses something.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, &w,
                         [&pressed, b] { pressed.push_back(b->objectName().toStdString()); });
    const auto enter = [&w] { KeyThroughTheWindow(&w, Qt::Key_Return); };
    const auto tab = [&w] { KeyThroughTheWindow(&w, Qt::Key_Tab); };
    // 下一步 pressed with Enter turns to Page, with the keyboard where KeyboardAt says.
    const auto turnedTo = [&](QWidget* page, const char* keyboardAt) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_EQ(w.PageControl1->currentWidget(), page);
        EXPECT_EQ(KeyboardAt(), keyboardAt);
        // Forgets the press that turned the page, so the later checks for an empty list cover the
        // new page alone.
        pressed.clear();
    };

    ASSERT_EQ(KeyboardAt(), "EditA1");
    TypeThroughTheWindow(&w, QStringLiteral("键盘账套"));
    enter();
    ASSERT_EQ(KeyboardAt(), "EditA2");
    TypeThroughTheWindow(&w, QStringLiteral("2026"));
    enter();
    ASSERT_EQ(KeyboardAt(), "EditA3");
    TypeThroughTheWindow(&w, QStringLiteral("3"));
    enter();
    ASSERT_EQ(KeyboardAt(), "ButtonA1");
    enter();
    turnedTo(w.TabSheet2, "EditB1");

    TypeThroughTheWindow(&w, QStringLiteral("某某科技有限公司"));
    EXPECT_EQ(w.EditB1->text(), QStringLiteral("某某科技有限公司"));
    // Three times Enter goes from EditB1 over EditB2 and EditB3, both left empty, to EditB4.
    enter();
    enter();
    enter();
    ASSERT_EQ(KeyboardAt(), "EditB4");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    TypeThroughTheWindow(&w, QStringLiteral("孙审核"));
    enter();
    enter();
    ASSERT_EQ(KeyboardAt(), "ButtonB2");
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(pressed.empty()) << pressed.front();
    enter();
    turnedTo(w.TabSheet3, "lstZD");

    // The list of systems, nothing chosen in it: the first Down chooses ( 不选择 ), the next
    // the first system. Space on it, pressed or held, keeps it chosen with its preview and its
    // coding rule: a blank is no initial to search for, though ( 不选择 ) starts with blanks.
    // Enter goes on to 下一步.
    KeyThroughTheWindow(&w, Qt::Key_Down);
    KeyThroughTheWindow(&w, Qt::Key_Down);
    EXPECT_EQ(w.lblC3Memo->text(), QStringLiteral("51    小企业会计准则(小规模、一般)"));
    const int previewRows = w.StringGrid1->rowCount();
    ASSERT_GT(previewRows, 200);
    // No repeats is a single press, four stand for a key held down. Both must leave row 1 chosen
    // with everything that was loaded for it.
    for (const int repeats : {0, 4}) {
        SCOPED_TRACE(repeats ? "Space held" : "Space");
        HoldKeyThroughTheWindow(&w, Qt::Key_Space, repeats);
        EXPECT_EQ(vcl::chosenRow(w.lstZD), 1);
        EXPECT_EQ(w.lblC3Memo->text(), QStringLiteral("51    小企业会计准则(小规模、一般)"));
        EXPECT_EQ(w.EditC1->text(), QStringLiteral("433333"));
        EXPECT_EQ(w.StringGrid1->rowCount(), previewRows);
        EXPECT_EQ(w.StringGrid1->cellText(1, 1), QStringLiteral("1001"));
    }
    enter();
    ASSERT_EQ(KeyboardAt(), "ButtonC2");
    EXPECT_TRUE(pressed.empty()) << pressed.front();
    enter();
    turnedTo(w.TabSheet4, "TabSheet4");
    enter();
    enter();
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet4);
    EXPECT_TRUE(pressed.empty()) << pressed.front();
    EXPECT_TRUE(w.isVisible());

    // From the page, which holds no field, Tab reaches 确定 first, not 上一步.
    tab();
    ASSERT_EQ(KeyboardAt(), "ButtonD2");
    enter();
    EXPECT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Looked up by name, and the ID found then also gives the expected file name, "cw" with the ID
    // and ".mdb".
    const int64_t id =
        sys().scalar("select ID from ztGL where mc = ?", {std::string("键盘账套")}).asInteger();
    ASSERT_GT(id, 0);
    EXPECT_EQ(column(id, "beginYear").asInteger(), 2026);
    EXPECT_EQ(column(id, "beginMonth").asInteger(), 3);
    EXPECT_EQ(column(id, "jzYear").asInteger(), 2026);
    EXPECT_EQ(column(id, "jzMonth").asInteger(), 3);
    EXPECT_EQ(column(id, "dwmc").asString(), "某某科技有限公司");
    // This field was passed with Enter and nothing typed, so it must be stored empty and not take
    // a neighbour's value.
    EXPECT_EQ(column(id, "dwzg").asString(), "");
    EXPECT_EQ(column(id, "dwsh").asString(), "孙审核");
    EXPECT_EQ(column(id, "kjgs").asString(), "433333");
    EXPECT_EQ(column(id, "eMail").asString(), "ZD=51    小企业会计准则(小规模、一般)");
    const std::string dbname = column(id, "dbname").asString();
    EXPECT_EQ(dbname, "cw" + std::to_string(id) + ".mdb");
    ASSERT_TRUE(exists(SysDataDir + dbname));
    db::Database set(SysDataDir + dbname);
    // The preview and the new database have to agree: as many accounts are created as the window
    // listed.
    EXPECT_EQ(set.scalar("select count(*) from kjkmGL").asInteger(),
              int64_t(w.PreviewQuery.size()));
    EXPECT_EQ(set.scalar("select mc from kjkmGL where dm = '1001'").asString(), "库存现金");
}

TEST_F(ZtAdd, ADoubleClickOnTheLastPreviewRowShowsACopyOfTheReportTemplate) {
    // An empty workbook is enough, since only the file's path is checked. It is saved as .xlsx
    // although the window holds the template name with .xls, so the lookup has to accept the newer
    // ending.
    wb::Workbook::create()->saveAs(SysDataDir + "bbdy_zd51.xlsx");
    std::vector<std::vector<std::string>> launched;
    // Stands in for the real launcher, so no program starts and the command line can be checked.
    // It refers to the local list above and therefore has to be taken out before the test ends.
    SetProgramLauncher([&launched](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return true;
    });
    {
        TfrmZtAdd w;
        w.lstZD->setCurrentRow(1);
        w.lstZDClick();
        w.StringGrid1->setCurrent(1, 1);
        w.StringGrid1DblClick();  // not the last row: nothing opens
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(rec.shown.empty());
        // Rows count from 0 with the heading as row 0, so the last one is rowCount() - 1.
        ASSERT_TRUE(w.StringGrid1->setCurrent(1, w.StringGrid1->rowCount() - 1));
        w.StringGrid1DblClick();
        EXPECT_EQ(rec.lastText(),
                  "即将打开该制度对应的报表模板，\r\r但仅供观看，绝不能做任何修改！");
        ASSERT_EQ(launched.size(), 1u);
        // The file to open is the last argument. Its path must differ from the template's while
        // keeping the name in it, which shows that a copy is opened and edits there do not reach
        // the template.
        const std::string shownFile = launched[0].back();
        EXPECT_NE(shownFile, SysDataDir + "bbdy_zd51.xlsx");
        EXPECT_NE(shownFile.find("bbdy_zd51"), std::string::npos);
        EXPECT_TRUE(exists(shownFile));
    }
    SetProgramLauncher(nullptr);
}
