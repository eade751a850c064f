// Keys the user presses while an import runs, the program reading none meanwhile: they reach no
// box the import raises when it is done. An Esc pressed while waiting closed the refusal that
// came after it, unseen.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

class KeysDuringImport : public OpeningWindowTest {
protected:
    void SetUp() override {
        OpeningWindowTest::SetUp();
        RegisterOpeningWindows();
    }
};

// 从Excel导入 of the opening balances with a workbook whose header is not the format's: the user
// presses Esc while the import reads the workbook, and the refusal comes up after it. The refusal
// stays up until the user, having read it, answers it with Enter; the Esc reaches nothing.
TEST_F(KeysDuringImport, AnEscPressedWhileAnImportRunsLeavesItsRefusalUp) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 4});
    chart(d);
    std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmJcYe3")));
    auto* w = dynamic_cast<TfrmJcYe3*>(window.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showActive(*w));
    const std::string book = workbook("别的表.xlsx", {{"甲", "乙", "丙"}, {"1001", "现金", "5"}});
    // The message boxes are real ones, shown over the import dialog.
    vcl::QtMessageSink boxes;
    ScopedMessageSink shown(boxes);
    QString refusal;
    bool upAfterTheEsc = false;
    onModal([&](QWidget* m) {
        auto* dlg = dynamic_cast<TfrmJcYE_FrmXLS*>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->ChooseWorkbook(QString::fromStdString(book));
        // The import lets the program paint between its stages, reading no key: the Esc the
        // user presses meanwhile waits for it.
        QTimer::singleShot(0, dlg, [dlg] { QueueKeysThroughTheWindow(dlg, {{Qt::Key_Escape}}); });
        QTimer watch;
        QElapsedTimer up;
        QObject::connect(&watch, &QTimer::timeout, dlg, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!up.isValid()) up.start();
            if (up.elapsed() < 300) return;
            watch.stop();
            upAfterTheEsc = true;
            refusal = box->text();
            QueueKeysThroughTheWindow(box, {{Qt::Key_Return}});
        });
        watch.start(10);
        QTest::mouseClick(dlg->btnYES, Qt::LeftButton);
        watch.stop();
        QTest::mouseClick(dlg->btnNO, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnFrmXLS, Qt::LeftButton);
    EXPECT_TRUE(upAfterTheEsc) << "the refusal went before the user answered it";
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(d.scalar("select count(*) from yeGL").asInteger(), 0);
}

}  // namespace
