// The run parameters' 字体加粗 and 字体加大 as a window shows them: every control of the
// calculator bold and one point larger than designed, whether it has a font of its own (the
// result field) or takes the window's.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <map>

#include "LauncherFixture.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/MyCalc.h"

namespace {

double sizeOf(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize(); }

// The calculator's controls: the seven it names and the caption of its note panel.
std::map<QString, QFont> controlFonts(const TfrmCalc& calc) {
    std::map<QString, QFont> out;
    for (const char* name :
         {"StringGrid1", "pnl_sm", "mem_sm", "btnClear", "pnl_JG2", "edtJG", "btnSend"}) {
        const QWidget* w = vcl::findControl(&calc, QString::fromLatin1(name));
        if (w) out[w->objectName()] = w->font();
    }
    for (const QLabel* caption :
         calc.findChild<QWidget*>(QStringLiteral("pnl_sm"))->findChildren<QLabel*>())
        out[caption->text()] = caption->font();
    return out;
}

TEST_F(LauncherFolder, BoldAndLargerFontsReachEveryControlOfTheCalculator) {
    std::map<QString, QFont> designed;
    {
        FittedScreen screen(1024, 768);
        TfrmCalc calc(nullptr);
        designed = controlFonts(calc);
    }
    ASSERT_EQ(designed.size(), 8u);
    std::string ini = DefaultIniText();
    const std::string mode = "WhichMode=1";
    ini.replace(ini.find(mode), mode.size(), mode + "\r\nFontBold=1\r\nFontAdd1=1");
    writeIni(ini);
    FittedScreen screen(1024, 768);
    ASSERT_TRUE(BoldFonts && FontsPlusOne);
    TfrmCalc calc(nullptr);
    for (const auto& [name, font] : controlFonts(calc)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(sizeOf(font), sizeOf(designed.at(name)) + 1);
        EXPECT_EQ(font.family(), designed.at(name).family());
    }
}

}  // namespace
