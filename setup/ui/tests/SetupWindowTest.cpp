// The installer's window driven as a user drives it, headless: the state at start, the
// choice, the notes, the folder browser, refusals that leave the window for another try,
// the question of a fresh install, and an installation that ends the program.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QLibraryInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "../../tests/SetupFixture.h"
#include "core/MyToXls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "setup/ui/Unit1.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/LayoutCheck.h"

namespace {

// Finds a control of the form by name and type. EXPECT_NE only records a failure and the pointer
// is returned all the same, so the name must belong to a control of type T: the callers use the
// result without a check of their own.
template <typename T>
T* ctl(QWidget* w, const char* name) {
    T* c = vcl::control<T>(w, QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

std::string memoText(QWidget* w) {
    return ctl<QPlainTextEdit>(w, "Memo1")->toPlainText().toStdString();
}

// Puts a line break between lines and none after the last: {"a", "b"} gives "a\nb", the form
// toPlainText() returns, so the two can be compared directly.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

class SetupWindow : public ::testing::Test {
protected:
    // The order of these members matters: scope refers to sink, so sink is declared before it and
    // destroyed after it. form comes last and so would be destroyed before the folders and the
    // sink.
    SetupHome home;
    TempDir build;
    RecordingSink sink;
    ScopedMessageSink scope{sink};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        vcl::ensureApplication();
        MakeFakeBuildTree(build.path());
        const std::string tree = build.path();
        // The path is copied into the lambda because the hook belongs to TForm1 and not to this
        // fixture. Both hooks are set before the form is made and stay in place for forms a test
        // makes later.
        TForm1::Payload() = [tree] {
            return std::unique_ptr<PayloadSource>(new FolderPayload(tree));
        };
        TForm1::Probes() = [] { return StartProbes{[](const std::string&) { return false; }}; };
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
    }
    // The hooks and the folder browser outlive the fixture; left alone, they would carry this
    // test's payload, probes or callback into the next one. The form goes first, while its hooks
    // are still in place.
    void TearDown() override {
        form.reset();
        TForm1::Payload() = [] { return std::unique_ptr<PayloadSource>(new ResourcePayload); };
        TForm1::Probes() = [] { return MachineStartProbes(); };
        SetFolderBrowser({});
    }
    // Clicks the radio button itself, so the form reacts as it does to a user. Item 0 is a fresh
    // install and 1 an upgrade. The group is hidden afterwards, so another choice needs a new
    // form.
    void choose(int item) {
        ctl<TRadioGroup>(form.get(), "rdoGrp1")->button(item)->click();
        QApplication::processEvents();
    }
    // For use after choose(0): an upgrade leaves Edit1 disabled, and its folder comes through
    // SetFolderBrowser instead.
    void type(const QString& folder) {
        QLineEdit* e = ctl<QLineEdit>(form.get(), "Edit1");
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Chinese text comes through the input method, as one commit.
        e->insert(folder);
    }
    void click(const char* name) {
        QTest::mouseClick(ctl<QPushButton>(form.get(), name), Qt::LeftButton);
        QApplication::processEvents();
    }
    bool visible(const char* name) {
        return vcl::findControl(form.get(), QString::fromLatin1(name))->isVisible();
    }
};

TEST_F(SetupWindow, StartsWithTheNotesAndTheChoiceOnly) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvel财务安装、升级 v3.94.6"));
    EXPECT_EQ(form->size(), QSize(537, 462));
    for (const char* shown : {"Image1", "lblTitle", "Memo1", "lblMemo", "rdoGrp1", "sTxtExit"})
        EXPECT_TRUE(visible(shown)) << shown;
    for (const char* hidden :
         {"lblSetUpOrUpgrade", "sTxtSelectDir", "sTxtMemo", "Edit1", "sTxtStart"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_EQ(ctl<TRadioGroup>(form.get(), "rdoGrp1")->itemIndex(), -1);
    EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("~/Korvel财务/"));
    EXPECT_EQ(memoText(form.get()), joined(SetupNotes(-1)));
    EXPECT_EQ(DescribeOffenders(CheckLayout(form.get())), "");
    EXPECT_EQ(DescribeOffenders(CheckOnScreen(form.get())), "");
}

TEST_F(SetupWindow, TheChoiceIsMadeForGood) {
    struct Case {
        int item;
        QString mode, prompt;
        bool editable;
        int notes;
    };
    const Case cases[] = {
        {0, QStringLiteral("『 安装 』"),
         QStringLiteral("点击这里选择一个文件夹、或者在下方输入文件夹名称"), true, 0},
        {1, QStringLiteral("『 升级 』"),
         QStringLiteral("点击这里选择原有的Korvel财务软件所在的文件夹"), false, 1},
    };
    // A form takes one choice, as rdoGrp1 disappears with it, so the cases cannot share a window.
    // Assigning to form destroys the one before, first of all SetUp's.
    for (const Case& c : cases) {
        form = std::make_unique<TForm1>();
        form->show();
        choose(c.item);
        EXPECT_FALSE(visible("rdoGrp1"));
        for (const char* shown :
             {"lblSetUpOrUpgrade", "sTxtSelectDir", "sTxtMemo", "Edit1", "sTxtStart"})
            EXPECT_TRUE(visible(shown)) << shown;
        EXPECT_EQ(ctl<QLabel>(form.get(), "lblSetUpOrUpgrade")->text(), c.mode);
        EXPECT_EQ(ctl<QPushButton>(form.get(), "sTxtSelectDir")->text(), c.prompt);
        EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->isEnabled(), c.editable);
        EXPECT_EQ(memoText(form.get()), joined(SetupNotes(-1))) << "the notes wait for 不明白";
        click("sTxtMemo");
        EXPECT_EQ(memoText(form.get()), joined(SetupNotes(c.notes)));
        EXPECT_EQ(DescribeOffenders(CheckLayout(form.get())), "") << c.item;
    }
}

TEST_F(SetupWindow, TheBrowserFillsTheFolderAndTheBevelSinksWhilePressed) {
    choose(1);
    std::string prompt;
    SetFolderBrowser([&](const std::string& p) {
        prompt = p;
        return home.home() + "old";
    });
    click("sTxtSelectDir");
    EXPECT_EQ(prompt, "请您选择一个文件夹：");
    EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->text().toStdString(), home.home() + "old");
    SetFolderBrowser([](const std::string&) { return std::string(); });
    click("sTxtSelectDir");
    EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->text().toStdString(), home.home() + "old")
        << "a cancelled browser changes nothing";

    QPushButton* start = ctl<QPushButton>(form.get(), "sTxtStart");
    // Press and release are sent apart so that the style can be read in between; click() would
    // show only the state after both.
    QTest::mousePress(start, Qt::LeftButton);
    EXPECT_NE(start->styleSheet().indexOf(QStringLiteral("border-style: none")), -1);
    QTest::mouseRelease(start, Qt::LeftButton);
    EXPECT_NE(start->styleSheet().indexOf(QStringLiteral("border-style: solid")), -1);
}

// 选择 as setup's start leaves it: Qt's folder dialog, with its captions in Chinese as the
// program's own, not "Look in", "Directory", "Choose" and "Cancel".
TEST_F(SetupWindow, TheFolderDialogSpeaksChinese) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translations are not installed in " << folder.toStdString()
                     << " (Debian: qt6-translations-l10n)";
    InstallSetupServices();
    choose(0);
    QStringList buttons, labels;
    bool shown = false;
    // Registered before the click, because the modal dialog keeps click() from returning until it
    // is closed. The callback reads the captions while the dialog is up and must then close it, or
    // the test would hang.
    onModal([&](QWidget* dialog) {
        shown = qobject_cast<QFileDialog*>(dialog) != nullptr;
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty()) buttons << b->text();
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) labels << l->text();
        // Esc where the keyboard is in the dialog; the dialog itself when the keyboard has
        // not reached it (the offscreen platform activates no window for it).
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
    });
    const QString before = ctl<QLineEdit>(form.get(), "Edit1")->text();
    click("sTxtSelectDir");
    // Stops here when no file dialog came up: the search for English words below would pass on an
    // empty text and prove nothing.
    ASSERT_TRUE(shown);
    const std::string seen = (buttons + labels).join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("选择(&C)"))) << seen;
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << seen;
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << seen;
    EXPECT_TRUE(labels.contains(QStringLiteral("目录："))) << seen;
    for (const char* english : {"Look in", "Directory", "Choose", "Cancel"})
        EXPECT_EQ(seen.find(english), std::string::npos) << english;
    EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->text(), before) << "cancelled";
}

TEST_F(SetupWindow, ARefusalLeavesTheWindowForAnotherTry) {
    choose(0);
    type(QStringLiteral("  books "));
    click("sTxtStart");
    EXPECT_EQ(sink.lastText(),
              "文件夹前要有盘符，如：/\n\n否则无法安装或升级！\n\n请重新输入，或选择一个文件夹。");
    EXPECT_EQ(sink.shown.back().title, "Korvel财务安装、升级");
    EXPECT_EQ(ctl<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("books"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->ended());

    // Another folder: asked, and No installs nothing.
    sink.answers = {MsgAnswer::No};
    type(QStringLiteral("~/帐本"));
    click("sTxtStart");
    // The first refusal, the question and the closing notice make three messages, so the question
    // is the last but one. size() is unsigned, and with fewer than two entries the subtraction
    // would wrap to a huge index, hence the fatal check.
    ASSERT_GE(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[sink.shown.size() - 2].title, "询问");
    EXPECT_EQ(sink.shown[sink.shown.size() - 2].text,
              "要在你所选的文件夹里安装一个全新的Korvel财务软件吗？");
    EXPECT_EQ(sink.shown[sink.shown.size() - 2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(sink.lastText(), "没有安装！");
    EXPECT_FALSE(exists(home.home() + "帐本"));
    EXPECT_TRUE(form->isVisible());

    // Yes installs there and ends the program.
    click("sTxtStart");
    EXPECT_EQ(sink.lastText().rfind("恭喜您！安装成功！", 0), 0u) << sink.lastText();
    EXPECT_TRUE(exists(home.home() + "帐本/Zanfeld"));
    EXPECT_TRUE(form->ended());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupWindow, TheDefaultFolderInstallsWithoutAskingAndEndsTheProgram) {
    choose(0);
    // Differs from the default text by the outer spaces and the missing final slash. It must still
    // count as the default folder, so the success message is the only one, and root in it ends
    // with a slash.
    type(QStringLiteral(" ~/Korvel财务 "));
    click("sTxtStart");
    ASSERT_EQ(sink.shown.size(), 1u) << sink.lastText();
    const std::string root = home.home() + "Korvel财务/";
    EXPECT_EQ(sink.lastText(), InstallSuccessMessage(root));
    for (const PayloadRow& row : PayloadTable())
        EXPECT_TRUE(exists(root + row.target)) << row.target;
    EXPECT_TRUE(form->ended());

    // The upgrade of a folder without sets is refused; the window stays.
    form = std::make_unique<TForm1>();
    form->show();
    choose(1);
    // root is copied, as this callback stays installed until TearDown, when the test's locals are
    // gone. The folder holds the program just installed but no account sets, which is what the
    // upgrade refuses.
    SetFolderBrowser([root](const std::string&) { return root; });
    click("sTxtSelectDir");
    click("sTxtStart");
    EXPECT_NE(sink.lastText().find("但却没有任何财务账套，无法升级！"), std::string::npos)
        << sink.lastText();
    EXPECT_FALSE(form->ended());
}

// The exit button works before a choice is made, and the empty sink shows that it asks for no
// confirmation.
TEST_F(SetupWindow, ExitEndsTheProgramAtAnyTime) {
    click("sTxtExit");
    EXPECT_TRUE(form->ended());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
