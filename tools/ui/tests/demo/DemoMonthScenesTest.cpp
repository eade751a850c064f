// The voucher check and the period end played on the set the building scenes leave: what
// the scripts put into the windows is caught while the windows' closing messages are up,
// what the period end leaves is read back from the database.
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include "DemoFixture.h"
#include "platform/vcl/Controls.h"

namespace {

// Plays the voucher check and the period end against a demo set that SetUp first builds with three
// other scenes. Each test registers a poll callback that captures the window's inputs while its
// closing message is up, then plays the scene and waits for the window to go. The captured values,
// the recorded boxes and the book month read from the database are compared afterwards.
class DemoMonthScenes : public DemoRun {
protected:
    void SetUp() override {
        DemoRun::SetUp();
        ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
        ASSERT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        // Drops the building scenes' messages, so a test sees only the boxes of its own scene.
        boxes.asked.clear();
    }
    // Queries the database on each call, so calls before and after a scene show whether the month
    // moved.
    int64_t bookMonth() const {
        return sys()
            .scalar("select JzMonth from ztGL where mc = ?", {std::string(DemoAccountSetName)})
            .asInteger();
    }
    // What a window shows while a message box beginning with prefix is up: its set list's
    // ticked names and the texts of the named edits.
    struct Seen {
        QStringList ticked;
        QStringList edits;
    };
    // Must be called before play(), since the capture happens in the fixture's polling. The
    // callback holds seen by reference, so seen has to outlive the polling.
    void watchAtMessage(const char* window, const QString& prefix, std::vector<const char*> edits,
                        Seen& seen) {
        everyPoll.push_back([=, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QWidget* w = vcl::findWindow(QString::fromLatin1(window));
            // The box stays up over several polls; once edits is filled, later polls return here,
            // otherwise the ticked names would be appended again.
            if (!box || !w || !box->text().startsWith(prefix) || !seen.edits.isEmpty()) return;
            auto* list =
                static_cast<vcl::TCheckListBox*>(vcl::findControl(w, QStringLiteral("chkLst")));
            for (int i = 0; i < list->count(); ++i)
                if (list->checked(i)) seen.ticked << list->item(i)->text();
            for (const char* e : edits)
                seen.edits
                    << static_cast<QLineEdit*>(vcl::findControl(w, QString::fromLatin1(e)))->text();
        });
    }
};

TEST_F(DemoMonthScenes, TheCheckRunsOverTheDemoSetFromJanuaryToTheStartMonth) {
    Seen seen;
    watchAtMessage("TfrmPzJc", QStringLiteral("数据已检查完毕"), {"edtY", "edtM1", "edtM2"}, seen);
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzJcClick));
    // play() returns when the scene's clock stops, which can be before the window has gone.
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmPzJc")); }, 5000));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("数据已检查完毕，请看界面上的说明。")))
        << boxes.asked.join('|').toStdString();
    EXPECT_EQ(seen.ticked, QStringList{QString::fromUtf8(DemoAccountSetName)});
    // The year, then January to March: the fixture pins today to 2024-03-15.
    EXPECT_EQ(seen.edits, (QStringList{"2024", "1", "3"}));
    EXPECT_FALSE(demo->compact());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DemoMonthScenes, ThePeriodEndClosesTheStartMonth) {
    ASSERT_EQ(bookMonth(), 3);
    Seen seen;
    watchAtMessage("TfrmPzQm", QStringLiteral("期末处理已经完成"), {"edtY", "edtM"}, seen);
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzQMClick));
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmPzQm")); }, 5000));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_TRUE(wasShown(QStringLiteral("期末处理已经完成")))
        << boxes.asked.join('|').toStdString();
    EXPECT_EQ(seen.ticked, QStringList{QString::fromUtf8(DemoAccountSetName)});
    EXPECT_EQ(seen.edits, (QStringList{"2024", "3"}));
    // Closing March moves the book month from 3 to 4.
    EXPECT_EQ(bookMonth(), 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

namespace {
TEST_F(DemoMonthScenes, WithoutASpreadsheetProgramThePeriodEndTellsAndClosesUntouched) {
    // Lets the watcher click this refusal away; the fixture's own prefixes do not cover it.
    answerPrefixes << QStringLiteral("电脑中没有Excel或Wps");
    DemoSpreadsheetProbe = [] { return false; };
    const bool stopped = play(&TfrmDemo::sTxtPzQMClick, 10000);
    // The probe is global, so it is reset before the assertion, which would leave the test on
    // failure.
    DemoSpreadsheetProbe = [] { return true; };
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmPzQm")); }, 5000));
    EXPECT_EQ(answered, QStringList{QStringLiteral("电脑中没有Excel或Wps，无法演示！")});
    // Equal lists mean the refusal was the only box asked for.
    EXPECT_EQ(boxes.asked, answered);
    EXPECT_EQ(bookMonth(), 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
}  // namespace
