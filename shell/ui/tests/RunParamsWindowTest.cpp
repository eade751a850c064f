// The run-parameter window on settings files as the operator has them.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include "LauncherFixture.h"
#include "core/IniKeys.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyParams.h"
#include "shell/ui/WindowServices.h"

namespace {

// Fixture for tests that replace the process-wide ParamsScreenSize function: it is saved before
// each test and put back afterwards, so a faked resolution can't leak into the next one.
class RunParamsWindow : public LauncherFolder {
protected:
    void SetUp() override {
        LauncherFolder::SetUp();
        // Two layouts, whatever the machine has installed: index 0 has an empty name and index 1
        // is the Chinese one. The cmbIME counts and indexes below rest on this list.
        CollectKeyboardLayoutsFrom({{"", false}, {"中文 (拼音)", true}});
        savedScreen = ParamsScreenSize;
    }
    void TearDown() override {
        ParamsScreenSize = savedScreen;
        LauncherFolder::TearDown();
    }
    std::string ini() const { return root + "cw.ini"; }
    std::string read(const char* section, const char* key) {
        // "(none)" stands for a key that isn't in the file, which lets a test tell "never written"
        // from a stored "0".
        return IniReadString(ini(), section, key, "(none)");
    }
    std::function<QSize()> savedScreen;
};

TEST_F(RunParamsWindow, ASettingsFileWithoutRunParamsShowsTheDefaults) {
    writeIni("[Screen]\nFit2Screen=0\n");
    TfrmParams w;
    EXPECT_TRUE(w.rdoXLS->isChecked());
    EXPECT_FALSE(w.chkAutoBalance->isChecked());
    EXPECT_FALSE(w.chkAutoAddPZ->isChecked());
    EXPECT_TRUE(w.chkShowMultiJD->isChecked());
    EXPECT_TRUE(w.chkPZOrder->isChecked());
    EXPECT_FALSE(w.chkQM_multimon->isChecked());
    EXPECT_EQ(w.accountImeIndex(), 0);
    EXPECT_EQ(w.auxImeIndex(), 0);
    EXPECT_EQ(w.cmbIME->count(), 2);
    EXPECT_EQ(w.cmbIME->currentIndex(), 0);
    EXPECT_EQ(w.SrlBarTimes->value(), 300);
    // Fit2Screen=0 disables the scale bar and leaves its label empty; the next test has the
    // opposite setting.
    EXPECT_FALSE(w.SrlBarTimes->isEnabled());
    EXPECT_EQ(w.lblSrlBar->text(), QString());
    EXPECT_EQ(w.cmbFontName->currentText(), QStringLiteral("默认"));
    EXPECT_EQ(w.pnlFontColor->text(), QStringLiteral("默认"));
    EXPECT_EQ(
        w.lblMultiJD->text(),
        QStringLiteral(
            "注：在本系统中，为了准确计算现金流量表，含有货币科目的凭证应尽量少用多借多贷。"));
}

TEST_F(RunParamsWindow, StoredValuesAsTheWindowShowsThem) {
    struct Case {
        std::string times;
        int shown;
    };
    // Times is brought into the bar's range: 500 is cut to 300, -5 is raised to 0, text that is no
    // number counts as 0, and 120 passes unchanged.
    for (const Case& c : {Case{"500", 300}, Case{"abc", 0}, Case{"-5", 0}, Case{"120", 120}}) {
        writeIni(
            "[Screen]\nFit2Screen=1\nWhichMode=1\nTimes=" + c.times +
            "\nFontColor=255\n[RunParams]\nShowMultiJD=1\nPZOrder=1\nIME_chn=7\nIME_SelectKJ=1\n");
        TfrmParams w;
        EXPECT_EQ(w.SrlBarTimes->value(), c.shown) << c.times;
        EXPECT_TRUE(w.SrlBarTimes->isEnabled());
        EXPECT_EQ(w.whichModeIndex(), 1);
        EXPECT_EQ(w.lblSrlBar->text(), QStringLiteral("拖动即可缩放界面-->"));
        // These two keys are stored inverted: 1 means unticked. With the keys absent the boxes are
        // ticked, as the defaults test shows.
        EXPECT_FALSE(w.chkShowMultiJD->isChecked());
        EXPECT_FALSE(w.chkPZOrder->isChecked());
        EXPECT_EQ(w.cmbIME->currentIndex(), -1);  // no such layout
        EXPECT_EQ(w.accountImeIndex(), 1);
        EXPECT_EQ(w.pnlFontColor->text(), QStringLiteral("已选色"));
        // The colour number keeps red in its lowest byte, so 255 is pure red, not blue.
        EXPECT_EQ(w.pnlFontColor->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
}

TEST_F(RunParamsWindow, TheResolutionNote) {
    // Set before the window is built, since the note is read straight after construction with no
    // further call.
    ParamsScreenSize = [] { return QSize(1024, 768); };
    TfrmParams best;
    EXPECT_EQ(best.lblMemoScr1->text(),
              QStringLiteral("当前屏幕分辨率为：1024×768；已经是最佳分辨率。"));
    ParamsScreenSize = [] { return QSize(1920, 1080); };
    TfrmParams wide;
    EXPECT_EQ(wide.lblMemoScr1->text(),
              QStringLiteral("当前屏幕分辨率为：1920×1080；最佳分辨率为：1024×768"));
}

TEST_F(RunParamsWindow, ScreenChangesApplyAtOnceAndStayAfterLeavingRunParamsOnlyBySaving) {
    writeIni(DefaultIniText());
    IniWriteString(ini(), "Screen", "Fit2Screen", "1");
    // The main window as it stands; its own-font label shows the refit.
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.resize(980, 700);
    auto* label = new QLabel(QStringLiteral("主界面"), &main);
    QFont own = label->font();
    own.setPointSize(10);
    label->setFont(own);
    {
        TfrmParams w;
        w.chkFontBold->click();
        EXPECT_EQ(read("Screen", "FontBold"), "1");
        EXPECT_TRUE(BoldFonts);
        EXPECT_TRUE(label->font().bold());
        w.SrlBarTimes->setValue(120);
        EXPECT_EQ(read("Screen", "Times"), "120");
        EXPECT_TRUE(w.lblSrlBar->text().startsWith(QStringLiteral("放大120％")));
        EXPECT_EQ(read("Screen", "FontName"), "默认");
        w.chkAutoAddPZ->click();
        w.chkPZOrder->click();
        // Leaving this way drops the AutoAddPZ and PZOrder clicks, while the Screen values were
        // already written as each control changed.
        w.btnCancelClick();
    }
    EXPECT_EQ(read("Screen", "FontBold"), "1");
    EXPECT_EQ(read("RunParams", "AutoAddPZ"), "(none)");  // 退出 wrote nothing
    EXPECT_EQ(read("RunParams", "PZOrder"), "(none)");
    {
        TfrmParams w;
        EXPECT_TRUE(w.chkFontBold->isChecked());
        // The box opens ticked from the stored 1, so this click turns bold off, and the label must
        // follow at once.
        w.chkFontBold->click();
        EXPECT_FALSE(label->font().bold());
        w.chkAutoAddPZ->click();
        w.chkPZOrder->click();  // unticked: debit lines first
        w.cmbIME->setCurrentIndex(1);
        w.chkIME_force->click();
        w.rdoGrpFZ_IME->setItemIndex(1);
        w.rdoWPS->click();
        w.btnConfirmClick();
    }
    EXPECT_EQ(read("RunParams", "AutoAddPZ"), "1");
    EXPECT_EQ(read("RunParams", "PZOrder"), "1");
    EXPECT_EQ(read("RunParams", "ShowMultiJD"), "1");  // the installed value, unticked
    EXPECT_EQ(read("RunParams", "XLS_WPS"), "1");
    EXPECT_EQ(read("RunParams", "IME_chn"), "1");
    EXPECT_EQ(read("RunParams", "IME_SelectFZ"), "1");
    EXPECT_EQ(ChineseImeIndex, 1);
    EXPECT_TRUE(ForceIme);
    // Saving changed these globals, which outlive the window and the fixture, so they are set back
    // for later tests.
    ForceIme = false;
    ChineseImeIndex = 0;
}

TEST_F(RunParamsWindow, TheFontColourComesFromTheColourDialogAndCancelMeansTheDefault) {
    TfrmParams w;
    // The handler is registered before the click because the colour dialog is modal:
    // pnlFontColorClick doesn't return until it has been closed.
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(0, 128, 255));
        dialog->accept();
    });
    w.pnlFontColorClick();
    EXPECT_EQ(w.pnlFontColor->text(), QStringLiteral("已选色"));
    // Red goes in the low byte, green in the next and blue above: 0 + 32768 + 16711680 = 16744448
    // for the colour (0, 128, 255).
    EXPECT_EQ(read("Screen", "FontColor"), std::to_string(0 | (128 << 8) | (255 << 16)));
    // Rejecting doesn't keep the colour chosen a moment ago: the stored value goes back to 0 and
    // the panel to its default text.
    onModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    w.pnlFontColorClick();
    EXPECT_EQ(w.pnlFontColor->text(), QStringLiteral("默认"));
    EXPECT_EQ(read("Screen", "FontColor"), "0");
}

TEST_F(RunParamsWindow, TheMainWindowOpensItByClassName) {
    // Registration comes first, since createWindow finds the class by its name.
    RegisterShellWindows();
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmParams")));
    ASSERT_NE(qobject_cast<TfrmParams*>(w.get()), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("运行参数设置"));
}

}  // namespace
