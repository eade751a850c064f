/*
 * Drives the login window, the operator administration, the password dialog and the rights editor
 * against a real cwSys.mdb, and checks both what they report and what urGL then holds. Operators
 * are mostly added through the administration window itself, so its save handler underlies many of
 * the other tests. A successful login is read from the Operator globals, which the fixture empties
 * before each test. Modal windows block their opener, so a test arms onModal first and then
 * presses the button. The last part locks or damages the database and expects every way in to be
 * refused.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <filesystem>

#include "LauncherFixture.h"
#include "core/MyRights.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyLoginPwd.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Replaces the whole text of the field at once, without key presses. A missing field ends only
// this helper, not the test that called it.
void type(QWidget* window, const char* field, const QString& text) {
    auto* e = vcl::control<QLineEdit>(window, QString::fromLatin1(field));
    ASSERT_NE(e, nullptr) << field;
    e->setText(text);
}

// A click on a line of a list, as the operator chooses it.
void clickLine(QListWidget* list, QListWidgetItem* line) {
    // Callers pass findItems(...).value(0), which is null when no line matches.
    ASSERT_NE(line, nullptr);
    ClickListItem(list, list->row(line));
}

// The whole text must match, and the first such line is taken.
void selectName(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) {
            clickLine(list, list->item(i));
            return;
        }
    FAIL() << "no item " << text.toStdString();
}

// Shows a window as the active one, with the focus on its control of that name.
void focusOn(QWidget* window, const char* name) {
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop before sending keys to the wrong control.
    ASSERT_TRUE(showActive(*window));
    QWidget* control = vcl::findControl(window, QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    control->setFocus();
    // Lets the focus change settle before it is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control) << name;
}

class Login : public LauncherFolder {
protected:
    // Adds an operator through the administration window.
    void addOperator(const QString& code, const QString& name, const QString& pw, bool admin) {
        // The same password goes into both fields, as the save compares them. A refused save stays
        // in its edit mode, so EditMode 0 is the sign that the operator was stored; the last
        // message explains a failure.
        TfrmLoginAdm adm;
        adm.btnAddClick();
        adm.edtBH->setText(code);
        adm.edtMC->setText(name);
        adm.edtMM1->setText(pw);
        adm.edtMM2->setText(pw);
        adm.chkIsAdm->setChecked(admin);
        adm.btnSaveClick();
        ASSERT_EQ(adm.EditMode, 0) << rec.lastText();
    }
    db::Value column(const std::string& col, const std::string& bh) {
        // A column name cannot be bound as a parameter and is joined into the text; the code is
        // bound.
        return sys().scalar("select " + col + " from urGL where bh = ?", {bh});
    }
};

TEST_F(Login, TheShippedAdministratorLogsInWithTheEmptyPassword) {
    // The input method settings are written before the window exists and are expected in the
    // globals once the login has succeeded.
    IniWriteString(root + "cw.ini", "RunParams", "IME_chn", "2");
    IniWriteString(root + "cw.ini", "RunParams", "IME_force", "1");
    TfrmLogin login;
    EXPECT_EQ(login.edtBH->text(), QStringLiteral("1"));
    EXPECT_EQ(login.edtMC->text(), QStringLiteral("管理员"));
    EXPECT_EQ(login.Panel4->text(),
              QStringLiteral("默认操作员代号为 1，密码为空；点击[操作员管理]可增加新操作员"));
    EXPECT_EQ(login.edtMM->echoMode(), QLineEdit::Password);
    login.Panel3DblClick();  // the operator list, without passwords
    EXPECT_EQ(rec.lastText(),
              "\r系统中所有操作员如下：\r\r代号　　名称　　是否管理员身份\r"
              "1       管理员  　是\r");
    struct Attempt {
        QString code, password;
        std::string message;
    };
    // An unknown code, no code and a wrong password each have their own message, and none of them
    // may leave an operator name behind.
    for (const Attempt& a :
         {Attempt{"9", "", "没有该操作员！"}, Attempt{"", "", "请输入操作员代号。"},
          Attempt{"1", "x", "密码错误！"}}) {
        type(&login, "edtBH", a.code);
        type(&login, "edtMM", a.password);
        login.btnOKClick();
        EXPECT_EQ(rec.lastText(), a.message);
        EXPECT_TRUE(OperatorName.empty());
    }
    // Blanks around the code are ignored: " 1 " logs in operator 1.
    type(&login, "edtBH", QStringLiteral(" 1 "));
    type(&login, "edtMM", QString());
    // Called by its name, the way the window finds its handlers, so this also proves that the name
    // resolves.
    ASSERT_TRUE(vcl::callHandler(&login, QStringLiteral("btnOKClick")));
    EXPECT_EQ(OperatorName, "管理员");
    EXPECT_EQ(OperatorCode, "1");
    // An empty rights string restricts nothing; the rights editor shows it with every box ticked.
    EXPECT_TRUE(OperatorRights.empty());
    EXPECT_TRUE(OperatorIsAdmin);
    EXPECT_EQ(ChineseImeIndex, 2);
    EXPECT_TRUE(ForceIme);
}

TEST_F(Login, PasswordChangeStoresAHashAndTheNewPasswordIsCheckedWithoutCase) {
    {
        TfrmLogin login;
        type(&login, "edtBH", "1");
        // Armed before btnPwdClick, which does not return until the dialog is closed. Both
        // attempts happen inside this one callback.
        onModal([](QWidget* dialog) {
            auto* pwd = qobject_cast<TfrmLoginPwd*>(dialog);
            ASSERT_NE(pwd, nullptr);
            EXPECT_EQ(pwd->Label1->text(), QStringLiteral("将管理员的密码修改为："));
            EXPECT_EQ(pwd->edtMM1->echoMode(), QLineEdit::Password);
            // Blanks at the ends and case do not count: " AbC " equals "abc" in the second field,
            // while "abd" does not.
            pwd->edtMM1->setText(QStringLiteral(" AbC "));
            pwd->edtMM2->setText(QStringLiteral("abd"));
            pwd->btnSave->click();  // differs: the dialog stays
            EXPECT_TRUE(pwd->isVisible());
            pwd->edtMM2->setText(QStringLiteral("abc"));
            pwd->btnSave->click();
        });
        login.btnPwdClick();
        EXPECT_TRUE(shown("两次密码不符！"));
        EXPECT_EQ(rec.lastText(), "管理员的密码已修改！");
    }
    // The column must not contain the password in readable form; the prefix is that of an encoded
    // Argon2id hash.
    const std::string stored = column("mm", "1").asString();
    EXPECT_EQ(stored.find("abc"), std::string::npos);
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
    // A new window reads the operators after the change, so the empty password that worked before
    // is now wrong.
    TfrmLogin login;
    type(&login, "edtBH", "1");
    type(&login, "edtMM", "");
    login.btnOKClick();
    EXPECT_EQ(rec.lastText(), "密码错误！");
    // " ABC" is reduced to abc before it is checked, and that reduced form is what
    // OperatorPassword holds afterwards.
    type(&login, "edtMM", QStringLiteral(" ABC"));
    login.btnOKClick();
    EXPECT_EQ(OperatorName, "管理员");
    EXPECT_EQ(OperatorPassword, "abc");
}

TEST_F(Login, OperatorAdministrationKeepsCodesNamesAndTheLastAdministrator) {
    // Name and password are stored in lower case: Zhang becomes zhang, and the hash of Pw is
    // verified with pw.
    addOperator("2", "Zhang", "Pw", false);
    EXPECT_EQ(column("mc", "2").asString(), "zhang");
    EXPECT_EQ(column("IsAdmin", "2").asInteger(), 0);
    EXPECT_TRUE(schema::VerifyOperatorPassword(column("mm", "2").asString(), "pw"));

    TfrmLoginAdm adm;
    ASSERT_EQ(adm.lstUsers->count(), 2);
    // A name that differs only in case is a duplicate; so is a code.
    adm.btnAddClick();
    adm.edtBH->setText("3");
    adm.edtMC->setText("ZHANG");
    adm.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "代号和名称不能与现有操作员重复！");
    // A refused save keeps the entry open, so the fields are corrected below without pressing
    // btnAdd again.
    EXPECT_EQ(adm.EditMode, 1);
    adm.edtMC->setText("li");
    adm.edtMM1->setText("a");
    adm.edtMM2->setText("b");
    adm.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "两次密码不符");
    adm.btnCancelClick();
    // The only administrator can neither be deleted nor lose the role.
    selectName(adm.lstUsers, QStringLiteral("管理员"));
    adm.btnDelClick();
    EXPECT_NE(rec.lastText().find("唯一的管理员"), std::string::npos);
    adm.btnModiClick();
    ASSERT_EQ(adm.EditMode, 3);
    adm.chkIsAdm->setChecked(false);
    adm.btnSaveClick();  // its own code and name are no duplicates
    EXPECT_EQ(adm.EditMode, 0);
    // The save itself goes through, as EditMode 0 shows, but the cleared tick is not stored: the
    // last administrator stays one.
    EXPECT_EQ(column("IsAdmin", "1").asInteger(), 1);
    // Giving an operator another's name is refused.
    selectName(adm.lstUsers, QStringLiteral("zhang"));
    adm.btnModiClick();
    adm.edtMC->setText(QStringLiteral("管理员"));
    adm.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "代号和名称不能与现有操作员重复！");
    adm.btnCancelClick();
    selectName(adm.lstUsers, QStringLiteral("zhang"));
    adm.btnDelClick();
    EXPECT_EQ(adm.lstUsers->count(), 1);
    // With a single operator left, the refusal speaks of the last operator, not of the last
    // administrator as it did with two.
    clickLine(adm.lstUsers, adm.lstUsers->item(0));
    adm.btnDelClick();
    EXPECT_EQ(rec.lastText(), "只剩下一个操作员，不能再删除了。");
    // Selection and current item are separate in a QListWidget, so both are cleared to have nobody
    // chosen.
    adm.lstUsers->clearSelection();
    adm.lstUsers->setCurrentItem(nullptr);
    adm.btnModiClick();
    EXPECT_EQ(rec.lastText(), "请选择一个操作员。");
}

TEST_F(Login, TheFirstOperatorOfAnEmptyTableBecomesAdministrator) {
    // An empty table is a valid state of a readable database: the window points to the
    // administration instead of reporting an error.
    sys().exec("delete from urGL");
    {
        TfrmLogin login;
        EXPECT_EQ(login.Panel4->text(),
                  QStringLiteral("系统中没有操作员，请点击[操作员管理]增加。"));
        login.btnOKClick();
        EXPECT_EQ(rec.lastText(), "系统中没有操作员，请点击[操作员管理]增加。");
    }
    // Asked for without the administrator role and stored with it, since otherwise nobody could
    // manage operators.
    addOperator("a1", "Wang", "", false);
    EXPECT_EQ(column("IsAdmin", "a1").asInteger(), 1);
    TfrmLogin login;
    // The code is compared without case, so A1 finds a1.
    type(&login, "edtBH", "A1");
    login.btnOKClick();
    EXPECT_EQ(OperatorName, "wang");
}

TEST_F(Login, OnlyAdministratorsEnterOperatorAdministration) {
    addOperator("2", "clerk", "pw", false);
    TfrmLogin login;
    type(&login, "edtBH", "2");
    type(&login, "edtMM", "pw");
    // Turned true by the callback if a window does come up; closing that window keeps a failing
    // test from hanging.
    bool opened = false;
    onModal([&](QWidget* w) {
        opened = true;
        w->close();
    });
    login.btnUsersClick();
    EXPECT_FALSE(opened);
    // Only the beginning of the message is compared: rfind with position 0 finds the text at the
    // very start or not at all.
    EXPECT_EQ(rec.lastText().rfind("对不起，您不是管理员身份，无法进入。", 0), 0u);
    // No login takes place: the button itself checks the code and password standing in the fields.
    type(&login, "edtBH", "1");
    type(&login, "edtMM", "");
    onModal([&](QWidget* w) {
        // The cast makes sure that the window opened is the administration and no other.
        opened = qobject_cast<TfrmLoginAdm*>(w) != nullptr;
        w->close();
    });
    login.btnUsersClick();
    EXPECT_TRUE(opened);
}

TEST_F(Login, TheRightsEditorShowsAndStoresTheRightsString) {
    addOperator("2", "clerk", "", false);
    // Thirty zeros refuse the boxes 0 to 29 and say nothing about the rest, so box 30 is the first
    // one past the stored string.
    sys().exec("update urGL set qx = ? where bh = '2'", {std::string(30, '0')});
    TfrmUserQX qx;
    // It starts with nobody selected, though the list, focused, has a current row.
    ASSERT_NO_FATAL_FAILURE(focusOn(&qx, "lstUser"));
    EXPECT_TRUE(qx.lstUser->selectedItems().isEmpty());
    EXPECT_EQ(qx.lblQX->text(), QStringLiteral("请设置："));
    ASSERT_EQ(qx.chkLstQX->count(), 72);
    ASSERT_EQ(qx.lstUser->count(), 2);
    // Lines are the code padded to 6 followed by the name, ordered by name.
    QListWidgetItem* clerk =
        qx.lstUser->findItems(QStringLiteral("2     clerk"), Qt::MatchExactly).value(0);
    ASSERT_NE(clerk, nullptr);
    clickLine(qx.lstUser, clerk);
    EXPECT_EQ(qx.lblQX->text(), QStringLiteral("请设置：2     clerk"));
    EXPECT_FALSE(qx.chkLstQX->checked(29));
    EXPECT_TRUE(qx.chkLstQX->checked(30));  // beyond the stored string: granted
    EXPECT_FALSE(qx.btnSave->isEnabled());
    // With every box ticked first, the one cleared next is the only '0' among the 72, and its
    // place in the stored string can be checked.
    for (int i = 0; i < 72; ++i) qx.chkLstQX->setChecked(i, true);
    // RightPosition counts from 1 and the boxes from 0, hence the - 1.
    qx.chkLstQX->item(RightPosition(51) - 1)->setCheckState(Qt::Unchecked);  // a click
    EXPECT_TRUE(qx.btnSave->isEnabled());
    qx.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    const std::string stored = column("qx", "2").asString();
    // The 72 boxes fill the front of the string and the remaining 48 places are written as '1',
    // which makes 120.
    ASSERT_EQ(stored.size(), 120u);
    EXPECT_EQ(stored[size_t(RightPosition(51) - 1)], '0');
    EXPECT_EQ(stored.substr(72), std::string(48, '1'));
    // The administrator's empty string shows every box checked.
    clickLine(qx.lstUser,
              qx.lstUser->findItems(QStringLiteral("1     管理员"), Qt::MatchExactly).value(0));
    for (int i = 0; i < 72; ++i) EXPECT_TRUE(qx.chkLstQX->checked(i)) << i;

    TfrmLogin login;
    type(&login, "edtBH", "2");
    login.btnOKClick();
    // The login takes over the stored string unchanged, and HasRight then answers from it: 51 was
    // cleared, 64 was not.
    EXPECT_EQ(OperatorRights, stored);
    EXPECT_FALSE(HasRight(50, 51));
    EXPECT_TRUE(HasRight(50, 64));
}

}  // namespace

namespace {

TEST_F(Login, EnterAndSpacePressTheFocusedButtonAndEnterMovesThroughTheFields) {
    // Each row puts the keyboard on one control and presses one key. Expected is either the
    // control that has the focus afterwards or one of three outcomes, told apart by the branches
    // below.
    struct Case {
        const char* focus;
        int key;
        const char* expected;  // the control focused afterwards, or what happened
    };
    const Case cases[] = {
        {"edtBH", vcl::VK_RETURN, "edtMM"},
        {"edtMM", vcl::VK_RETURN, "btnOK"},
        {"btnOK", vcl::VK_RETURN, "logged in"},
        {"btnOK", vcl::VK_SPACE, "logged in"},
        {"btnClose", vcl::VK_RETURN, "closed"},
        {"btnClose", vcl::VK_SPACE, "closed"},
        {"btnUsers", vcl::VK_RETURN, "administration"},
        {"btnUsers", vcl::VK_SPACE, "administration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " key " + std::to_string(c.key));
        // An earlier row may have logged in, and the name it left would make this row look
        // successful.
        OperatorName.clear();
        TfrmLogin login;
        ASSERT_NO_FATAL_FAILURE(focusOn(&login, c.focus));
        bool administration = false;
        onModal([&](QWidget* w) {
            administration = qobject_cast<TfrmLoginAdm*>(w) != nullptr;
            w->close();
        });
        // No window is given, so the key goes to the control that has the focus.
        vcl::sendVirtualKey(nullptr, c.key);
        QApplication::processEvents();
        const std::string expected = c.expected;
        if (expected == "logged in") {
            EXPECT_EQ(OperatorName, "管理员");
            EXPECT_FALSE(login.isVisible());
        } else if (expected == "closed") {
            EXPECT_TRUE(OperatorName.empty());
            EXPECT_FALSE(login.isVisible());
        } else if (expected == "administration") {
            EXPECT_TRUE(administration);
            EXPECT_TRUE(OperatorName.empty());
            EXPECT_TRUE(login.isVisible());
        } else {
            EXPECT_EQ(QApplication::focusWidget(),
                      vcl::findControl(&login, QString::fromLatin1(c.expected)));
            EXPECT_TRUE(OperatorName.empty());
            EXPECT_TRUE(login.isVisible());
        }
        // The administration must not come up in any of the other rows, whatever else was as
        // expected.
        EXPECT_FALSE(administration && expected != "administration");
    }
}

// The operator's code typed, Enter, the empty password, Enter: 登录 has the keyboard and shows
// it with its frame, as the button the next Enter presses.
TEST_F(Login, EnterFromThePasswordToLoginShowsLoginsFrame) {
    OperatorName.clear();
    TfrmLogin login;
    ASSERT_TRUE(showActive(login));
    ASSERT_EQ(QApplication::focusWidget(), login.edtBH);
    TypeThroughTheWindow(&login, QStringLiteral("1"));
    KeyThroughTheWindow(&login, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), login.edtMM);
    // Taken while the password field has the keyboard, so the later picture of the same button can
    // differ only by what the focus adds.
    const QImage without = login.btnOK->grab().toImage();
    KeyThroughTheWindow(&login, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), login.btnOK);
    const QRect frame = ChangedArea(without, login.btnOK->grab().toImage());
    EXPECT_FALSE(frame.isEmpty()) << "登录 looks as it did without the keyboard";
    // The area that changed lies within the button's own rectangle.
    EXPECT_TRUE(login.btnOK->rect().contains(frame));
    KeyThroughTheWindow(&login, Qt::Key_Return);
    EXPECT_EQ(OperatorName, "管理员");
}

TEST_F(Login, EnterOnAFocusedAdministrationButtonPressesItAndNowhereElse) {
    // With the keyboard in a text field, Enter must leave the entry open and unsaved, which is the
    // third case; on a button it does what that button does.
    struct Case {
        const char* focus;
        int modeAfter;
        bool saved;
    };
    const Case cases[] = {{"btnSave", 0, true}, {"btnCancel", 0, false}, {"edtMC", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // The first case stores operator 5, who would make the later ones fail as duplicates.
        sys().exec("delete from urGL where bh = '5'");
        TfrmLoginAdm adm;
        adm.show();
        adm.btnAddClick();
        adm.edtBH->setText(QStringLiteral("5"));
        adm.edtMC->setText(QStringLiteral("li"));
        ASSERT_NO_FATAL_FAILURE(focusOn(&adm, c.focus));
        vcl::sendVirtualKey(nullptr, vcl::VK_RETURN);
        EXPECT_EQ(adm.EditMode, c.modeAfter);
        EXPECT_EQ(sys().scalar("select count(*) from urGL where bh = '5'").asInteger(),
                  c.saved ? 1 : 0);
        // Leaves the entry that the third case keeps open; the count was taken before it.
        adm.btnCancelClick();
    }
}

TEST_F(Login, OperatorFieldsKeepTheirPlacesAndADeletedOperatorLeavesThem) {
    addOperator("2", "clerk", "", false);
    TfrmLoginAdm adm;
    adm.show();
    QApplication::processEvents();
    // Positions are measured against the window itself, so its place on the screen plays no part.
    // Events are processed first to let a pending layout finish.
    auto places = [&] {
        QApplication::processEvents();
        std::vector<QRect> r;
        for (QWidget* w :
             std::initializer_list<QWidget*>{adm.edtBH, adm.edtMC, adm.chkIsAdm, adm.lblMemo2})
            r.push_back(QRect(w->mapTo(&adm, QPoint()), w->size()));
        return r;
    };
    const std::vector<QRect> browsing = places();
    adm.btnAddClick();
    EXPECT_TRUE(adm.edtMM1->isVisible());
    // The password fields have come up without pushing the other controls from their places.
    EXPECT_EQ(places(), browsing);
    adm.btnCancelClick();
    EXPECT_FALSE(adm.edtMM1->isVisible());
    EXPECT_EQ(places(), browsing);
    selectName(adm.lstUsers, QStringLiteral("clerk"));
    EXPECT_EQ(adm.edtMC->text(), QStringLiteral("clerk"));
    adm.btnModiClick();
    EXPECT_EQ(places(), browsing);
    adm.btnCancelClick();
    selectName(adm.lstUsers, QStringLiteral("clerk"));
    adm.btnDelClick();
    EXPECT_EQ(adm.lstUsers->count(), 1);
    // The deletion must not select a neighbour, whose data would otherwise fill the fields emptied
    // below.
    EXPECT_TRUE(adm.lstUsers->selectedItems().isEmpty());
    EXPECT_TRUE(adm.edtBH->text().isEmpty());
    EXPECT_TRUE(adm.edtMC->text().isEmpty());
    EXPECT_FALSE(adm.chkIsAdm->isChecked());
}

// The login window (fitted when it is shown) and the two operator windows (fitted when
// they are made) open in the middle of the screen at each common size; the login window
// has no buttons in its title bar.
TEST_F(Login, TheLoginAndOperatorWindowsOpenCentredOnEachScreen) {
    struct Case {
        int width, height;
        // The smaller of width / 1024 and height / 768, and 1 for 1366 x 768 because of its
        // height. For 1920 x 1080 it is 1080 / 768 = 1.40625, so a width of 430 becomes 604.6875,
        // cut to 604, and a height of 290 becomes 407.
        double factor;
    };
    for (const Case c : {Case{1024, 768, 1.0}, Case{1366, 768, 1.0}, Case{1920, 1080, 1.40625}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Declared ahead of the windows, so the factors are set before one is made and are put
        // back only after the last one is gone.
        FittedScreen screen(c.width, c.height);
        auto centred = [&](QWidget& window) {
            window.show();
            QApplication::processEvents();
            const QPoint centre = window.frameGeometry().center();
            // Two pixels are allowed for halving and cutting to whole numbers.
            EXPECT_LE(std::abs(centre.x() - c.width / 2), 2) << window.objectName().toStdString();
            EXPECT_LE(std::abs(centre.y() - c.height / 2), 2) << window.objectName().toStdString();
        };
        {
            TfrmLogin login;
            centred(login);
            EXPECT_EQ(login.size(), QSize(int(430 * c.factor), int(290 * c.factor)));
            const Qt::WindowFlags flags = login.windowFlags();
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
            EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                  Qt::WindowContextHelpButtonHint));
        }
        {
            TfrmLoginAdm adm;
            centred(adm);
        }
        {
            TfrmUserQX qx;
            centred(qx);
        }
    }
}

class RightsOfChineseCodes : public Login {
protected:
    // The rights editor on the line of the operator stored with Code.
    static QListWidgetItem* lineOf(TfrmUserQX& qx, const std::string& code) {
        // The code is read from the item's user data, because the visible text has it padded and
        // followed by the name. The result is null when nobody has the code, which clickLine
        // reports as a failure.
        for (int i = 0; i < qx.lstUser->count(); ++i)
            if (qx.lstUser->item(i)->data(Qt::UserRole).toString().toStdString() == code)
                return qx.lstUser->item(i);
        return nullptr;
    }
};

TEST_F(RightsOfChineseCodes, RightsAreSavedToTheOperatorOfTheLineOnly) {
    // Codes whose GBK bytes are not their characters, one a prefix of another, one of
    // the full four characters.
    addOperator(QStringLiteral("会计员"), QStringLiteral("张三"), "", false);
    addOperator(QStringLiteral("会计"), QStringLiteral("李四"), "", false);
    addOperator(QStringLiteral("会计主管"), QStringLiteral("王五"), "", false);
    struct Case {
        std::string code;
        // Padding counts characters and not bytes: 会计 gets four blanks, 会计员 three and 会计主管 two.
        QString line;  // the code padded to six characters, then the name
    } cases[] = {{"会计员", QStringLiteral("会计员   张三")},
                 {"会计", QStringLiteral("会计    李四")},
                 {"会计主管", QStringLiteral("会计主管  王五")}};
    for (const Case& c : cases) {
        TfrmUserQX qx;
        QListWidgetItem* line = lineOf(qx, c.code);
        ASSERT_NE(line, nullptr) << c.code;
        EXPECT_EQ(line->text(), c.line) << c.code;
        clickLine(qx.lstUser, line);
        EXPECT_EQ(qx.lblQX->text(), QStringLiteral("请设置：") + c.line);
        // Each operator loses all 72 rights, which makes a save that landed on a wrong line
        // visible in that operator's column.
        for (int i = 0; i < 72; ++i) qx.chkLstQX->setChecked(i, false);
        qx.chkLstQX->item(0)->setCheckState(Qt::Unchecked);  // a click
        qx.btnSaveClick();
        EXPECT_EQ(rec.lastText(), "保存完毕！") << c.code;
        // This operator lost every right; every other operator kept what it had.
        EXPECT_EQ(column("qx", c.code).asString(), std::string(72, '0') + std::string(48, '1'))
            << c.code;
        // The loop variable is a reference into the array, so comparing addresses separates the
        // operators already stripped from those still to come.
        for (const Case& other : cases) {
            if (&other == &c) break;
            EXPECT_EQ(column("qx", other.code).asString(),
                      std::string(72, '0') + std::string(48, '1'))
                << other.code;
        }
        // New operators start with a null rights column, so null here means that no save has
        // touched the row yet.
        for (const Case* later = &c + 1; later != std::end(cases); ++later)
            EXPECT_TRUE(column("qx", later->code).isNull()) << later->code;
        EXPECT_TRUE(column("qx", "1").isNull());
    }
}

TEST_F(RightsOfChineseCodes, ASaveThatChangesNoRowSaysSoAndNeverThatItSaved) {
    // Each window read the operator 会计员, which another window removed before the save.
    struct Case {
        const char* window;
        // Each function opens its window, removes the operator behind its back and only then
        // saves, so the update finds no row to change.
        std::function<void()> save;
    };
    const Case cases[] = {
        {"rights editor",
         [this] {
             TfrmUserQX qx;
             clickLine(qx.lstUser, lineOf(qx, "会计员"));
             // The line was chosen before, so the editor already holds the operator when the row
             // disappears.
             sys().exec("delete from urGL where bh = ?", {std::string("会计员")});
             qx.chkLstQX->item(3)->setCheckState(Qt::Unchecked);
             qx.btnSaveClick();
             EXPECT_FALSE(rec.anyContains("保存完毕！"));
         }},
        {"operator administration",
         [this] {
             TfrmLoginAdm adm;
             selectName(adm.lstUsers, QStringLiteral("张三"));
             adm.btnModiClick();
             adm.edtMC->setText(QStringLiteral("张三丰"));
             sys().exec("delete from urGL where bh = ?", {std::string("会计员")});
             adm.btnSaveClick();
             EXPECT_EQ(adm.EditMode, 3);  // still modifying: nothing was saved
         }},
        {"password change",
         [this] {
             TfrmLogin login;
             type(&login, "edtBH", QStringLiteral("会计员"));
             onModal([](QWidget* dialog) {
                 auto* pwd = qobject_cast<TfrmLoginPwd*>(dialog);
                 ASSERT_NE(pwd, nullptr);
                 pwd->edtMM1->setText(QStringLiteral("abc"));
                 pwd->edtMM2->setText(QStringLiteral("abc"));
                 pwd->btnSave->click();
             });
             sys().exec("delete from urGL where bh = ?", {std::string("会计员")});
             login.btnPwdClick();
             EXPECT_FALSE(rec.anyContains("的密码已修改！"));
         }},
    };
    for (const Case& c : cases) {
        // The case before deleted the operator, so each one starts by adding it again.
        addOperator(QStringLiteral("会计员"), QStringLiteral("张三"), "", false);
        // Whatever the adding reported is dropped, so that the searches for a success message see
        // only this save.
        rec.shown.clear();
        c.save();
        EXPECT_EQ(rec.lastText(), "操作员【会计员】已不存在（可能已被删除），未能保存！")
            << c.window;
        // Only the shipped administrator remains: a save must not bring the deleted row back.
        EXPECT_EQ(sys().scalar("select count(*) from urGL").asInteger(), 1) << c.window;
    }
}

}  // namespace

namespace {

// Another process holding cwSys.mdb locked for writing until the object goes.
class LockedByAnotherProcess {
public:
    // Two pipes keep the processes in step: over the first the child says that it has tried to
    // take the lock, over the second the parent tells it to end. The constructor returns only
    // after the child's byte has come.
    explicit LockedByAnotherProcess(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            sqlite3* h = nullptr;
            sqlite3_open(path.c_str(), &h);
            // With a rollback journal an exclusive transaction keeps other connections from
            // reading as well, so the login window cannot even list the operators.
            sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            // Ends the child at once, without the exit handlers and static destructors copied from
            // the test process. The lock goes with the process, and the open transaction has
            // changed nothing.
            _exit(0);
        }
        char c = 0;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~LockedByAnotherProcess() {
        char c = 1;
        (void)!write(release_[1], &c, 1);
        int status = 0;
        // Waiting for the child to end makes sure that the lock is gone before the file is used
        // again. The check matters because waitpid with -1 would wait for any child.
        if (child_ > 0) waitpid(child_, &status, 0);
        close(release_[0]);
        close(release_[1]);
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
};

// Overwrites the first page of urGL with garbage: the file opens, the table does not read.
void damageOperatorTable(const db::Database& sys) {
    // SQLite counts pages from 1, so page n starts at byte (n - 1) * size: page 3 of 4096 bytes
    // begins at 8192.
    const int64_t page =
        sys.scalar("select rootpage from sqlite_master where name = 'urGL'").asInteger();
    const int64_t size = sys.scalar("pragma page_size").asInteger();
    // Closed before the file is written to, so the next reader opens it anew and does not work
    // from pages still in memory.
    db::Database::close(sys.path());
    // Opened for reading and writing together, since writing alone would empty the file.
    std::fstream f(sys.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    const std::string junk(size_t(size), '\x5a');
    f.write(junk.data(), std::streamsize(junk.size()));
}

class UnreadableOperators : public Login {};

TEST_F(UnreadableOperators, ALoginThatCannotReadTheOperatorsOffersNoAdministration) {
    struct Case {
        const char* what;
        // A shared_ptr<void> can hold any object: the locking case returns its lock, while the
        // other two return an empty pointer because their damage is in the file itself.
        std::function<std::shared_ptr<void>()> make;  // the state lasts as long as the result
        const char* providerText;                     // part of the database's message
    };
    const std::string path = root + "sysdata/cwSys.mdb";
    const Case cases[] = {
        {"locked by another process past the wait",
         [&] { return std::make_shared<LockedByAnotherProcess>(path); }, "locked"},
        {"no database",
         [&] {
             db::Database::closeAll();
             std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
             return std::shared_ptr<void>();
         },
         "not a database"},
        {"the operator table damaged",
         [&] {
             damageOperatorTable(sys());
             return std::shared_ptr<void>();
         },
         "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file left by the previous case is closed and removed, and a sound one is built in
        // its place, so the cases do not depend on their order.
        db::Database::closeAll();
        std::filesystem::remove(path);
        schema::CreateDatabase(schema::DbKind::Sys, path);
        // Closed again so that the state made next is met by a fresh connection.
        db::Database::closeAll();
        // Declared before the login window and therefore released after it: a lock lasts for the
        // window's whole life.
        const std::shared_ptr<void> state = c.make();
        rec.shown.clear();
        TfrmLogin login;
        // The constructor already reads the operators and reports the failure, before any button
        // is pressed.
        ASSERT_FALSE(rec.shown.empty());
        EXPECT_NE(rec.shown.front().text.find(c.providerText), std::string::npos)
            << rec.shown.front().text;
        EXPECT_EQ(login.Panel4->text(), QStringLiteral("系统数据库无法读取，不能登录。"));
        EXPECT_FALSE(login.btnUsers->isEnabled());
        // Neither the administration nor a login, whatever is pressed.
        bool opened = false;
        onModal([&](QWidget* w) {
            opened = true;
            w->close();
        });
        // Calling by name reaches the handler even though btnUsers is disabled, so each handler
        // has to refuse on its own account.
        for (const char* handler : {"btnUsersClick", "btnOKClick", "btnPwdClick"}) {
            rec.shown.clear();
            ASSERT_TRUE(vcl::callHandler(&login, QString::fromLatin1(handler)));
            EXPECT_FALSE(opened) << handler;
            EXPECT_TRUE(OperatorName.empty()) << handler;
            // One press gives exactly one message, which holds both the refusal and the database's
            // own text.
            ASSERT_EQ(rec.shown.size(), 1u) << handler;
            EXPECT_EQ(
                rec.lastText().rfind("系统数据库无法读取，不能登录，也不能进入[操作员管理]。", 0),
                0u)
                << rec.lastText();
            EXPECT_NE(rec.lastText().find(c.providerText), std::string::npos) << handler;
        }
        EXPECT_FALSE(rec.anyContains("系统中没有操作员"));
        QApplication::processEvents();
    }
}

}  // namespace
