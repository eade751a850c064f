/*
 * Sets the screen settings, computes the factors for a chosen screen size and compares factors,
 * geometry and fonts with values worked out by hand. Settings and factors are globals shared by
 * the tests, so each test holds a Restore that puts them back. The order matters: settings first,
 * then ComputeScreenFactors, then the fitting calls. A refit also needs the factors and flags that
 * were in force before the change.
 */
#include <gtest/gtest.h>

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/TempDir.h"

namespace {

struct ScreenSettings {
    bool fit;
    bool aspect43;
    int times;
};

// Switches all font options off, so a test that wants one must set it after this call. The factors
// stay as they were until ComputeScreenFactors runs.
void useSettings(const ScreenSettings& s) {
    ScreenFitEnabled = s.fit;
    KeepAspect43 = s.aspect43;
    EnlargePercent = s.times;
    BoldFonts = FontsPlusOne = UseScreenFontName = UseScreenFontColor = false;
    ScreenFontName = "默认";
    ScreenFontColor = 0;
}

// Declared first in each test and therefore destroyed last, after the test's widgets. On 1024 x
// 768 the factors return to 1.
struct Restore {
    ~Restore() {
        useSettings({false, false, 300});
        ComputeScreenFactors(1024, 768);
    }
};

}  // namespace

TEST(ScreenFit, FactorsFollowTheScreenAndTheSettings) {
    Restore restore;
    // The percentage limits the width and the height keeps the screen's proportion: 50 on 1920 x
    // 1080 gives 1024 x 1.5 = 1536 and 1080 x 1536 / 1920 = 864, so the factors are 1.5 and 1.125.
    // The 4:3 setting narrows 1920 to 1080 x 4 / 3 = 1440. With 0 the height 576 would give 0.75,
    // which is raised to 1. The font factor is the smaller of the two. The last case shows that
    // factors are computed even when fitting is off.
    struct Case {
        int sw, sh;
        ScreenSettings s;
        int tw, th;
        double sx, sy, fs;
    } cases[] = {
        {1024, 768, {true, false, 300}, 1024, 768, 1, 1, 1},
        {1920, 1080, {true, false, 300}, 1920, 1080, 1.875, 1.40625, 1.40625},
        {1920, 1080, {true, true, 300}, 1440, 1080, 1.40625, 1.40625, 1.40625},
        {1920, 1080, {true, false, 50}, 1536, 864, 1.5, 1.125, 1.125},
        {1920, 1080, {true, false, 0}, 1024, 576, 1, 1, 1},
        {1920, 1080, {true, false, -40}, 1024, 576, 1, 1, 1},
        {1280, 1024, {true, false, 300}, 1280, 1024, 1.25, 1024.0 / 768, 1.25},
        {1280, 1024, {true, true, 300}, 1280, 960, 1.25, 1.25, 1.25},
        {800, 600, {true, false, 300}, 800, 600, 1, 1, 1},
        {1920, 1080, {false, false, 300}, 1920, 1080, 1.875, 1.40625, 1.40625},
    };
    for (const auto& c : cases) {
        useSettings(c.s);
        ComputeScreenFactors(c.sw, c.sh);
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " times " +
                     std::to_string(c.s.times));
        EXPECT_EQ(TargetScreenWidth, c.tw);
        EXPECT_EQ(TargetScreenHeight, c.th);
        EXPECT_DOUBLE_EQ(ScaleX, c.sx);
        EXPECT_DOUBLE_EQ(ScaleY, c.sy);
        EXPECT_DOUBLE_EQ(FontScale, c.fs);
    }
}

TEST(ScreenFit, SettingsAreReadFromTheScreenSection) {
    Restore restore;
    vcl::ensureApplication();
    TempDir tmp;
    // The spoiled values are deliberate: " 50abc" counts as 50, and "x12" gives colour 0, which
    // leaves the colour option off. There is no key for the larger fonts, so that option must be
    // false.
    tmp.write("cw.ini",
              "[Screen]\nFit2Screen=1\nWhichMode=0\nTimes= "
              "50abc\nFontBold=1\nFontName=宋体\nFontColor=x12\n");
    SetProgramFilePath(tmp.file("Zanfeld"));
    LoadScreenSettings();
    // The program path is also global and Restore does not cover it, so it is reset here.
    SetProgramFilePath("");
    EXPECT_TRUE(ScreenFitEnabled);
    EXPECT_FALSE(KeepAspect43);
    EXPECT_EQ(EnlargePercent, 50);
    EXPECT_TRUE(BoldFonts);
    EXPECT_FALSE(FontsPlusOne);
    EXPECT_TRUE(UseScreenFontName);
    EXPECT_EQ(ScreenFontColor, 0);  // not a whole number
    EXPECT_FALSE(UseScreenFontColor);
}

TEST(ScreenFit, FormsAndGridsAreScaledAsDesigned) {
    Restore restore;
    vcl::ensureApplication();
    useSettings({true, false, 300});
    ComputeScreenFactors(1280, 1024);  // 1.25 x 1.3333, fonts 1.25
    QWidget form;
    form.setObjectName(QStringLiteral("frmSample"));
    form.setGeometry(100, 90, 400, 300);
    auto* own = new QLabel(QStringLiteral("自有字体"), &form);
    own->setObjectName(QStringLiteral("Label1"));
    own->setGeometry(8, 12, 80, 24);
    QFont nine = own->font();
    nine.setPointSize(9);
    // Setting a font marks the label as having its own, so it is scaled itself; the button below
    // has none and must grow through the window's font.
    own->setFont(nine);
    auto* follows = new QPushButton(QStringLiteral("确定"), &form);
    follows->setObjectName(QStringLiteral("btnOK"));
    follows->setGeometry(40, 60, 75, 25);
    auto* picture = new QLabel(&form);
    picture->setGeometry(300, 8, 32, 32);
    QPixmap icon(32, 32);
    icon.fill(Qt::blue);
    picture->setPixmap(icon);
    // A captioned panel: a label that lays out a title of its own.
    auto* panel = new QLabel(&form);
    panel->setGeometry(0, 200, 400, 50);
    auto* title = new QLabel(QStringLiteral("操作员登录"), panel);
    (new QHBoxLayout(panel))->addWidget(title);
    QFont twenty = title->font();
    twenty.setPixelSize(20);
    title->setFont(twenty);
    FitFormToScreen(&form);
    EXPECT_EQ(form.width(), 500);
    EXPECT_EQ(form.height(), 400);
    EXPECT_EQ(own->geometry(), QRect(10, 16, 100, 32));
    EXPECT_EQ(own->font().pointSize(), 12);  // 9 x 1.25 rounded up
    // Boxes are rounded down: 75 x 1.25 = 93.75 gives 93 and 25 x 1.3333 = 33.3 gives 33. Fonts
    // are rounded up: 13 x 1.25 = 16.25 gives 17.
    EXPECT_EQ(follows->geometry(), QRect(50, 80, 93, 33));
    EXPECT_FALSE(follows->testAttribute(Qt::WA_SetFont));  // still follows the window's font
    // The window's own font (13 px) grows too, and the controls that follow it with it.
    EXPECT_EQ(form.font().pixelSize(), 17);
    EXPECT_EQ(follows->font().pixelSize(), 17);
    // Pictures grow with their boxes; the panel's title is a control of the window.
    EXPECT_EQ(picture->geometry(), QRect(375, 10, 40, 42));
    EXPECT_EQ(picture->pixmap().size(), QSize(40, 42));
    EXPECT_EQ(title->font().pixelSize(), 25);
    // A window of fixed size keeps it in proportion.
    QWidget dialog;
    // A fixed size is an equal minimum and maximum. Both limits must be scaled, or they would hold
    // the window at 430 x 290. Rounded down, 537.5 and 386.7 become 537 and 386.
    dialog.setFixedSize(430, 290);
    FitFormToScreen(&dialog);
    EXPECT_EQ(dialog.size(), QSize(537, 386));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    vcl::TStringGrid grid;
    grid.setColCount(3);
    grid.setColWidth(2, -1);
    grid.setDefaultRowHeight(20);
    // Set directly to show that grids read the current factors: rows become 20 x 1.5 = 30, while
    // columns still use 1.25, which makes 80 of a width of 64.
    ScaleY = 1.5;
    FitGridToScreen(&grid);
    EXPECT_EQ(grid.colWidth(0), 80);
    EXPECT_EQ(grid.colWidth(2), -1);  // a hidden column stays hidden
    EXPECT_EQ(grid.rowHeight(0), 30);
    EXPECT_EQ(grid.rowHeight(3), 30);
}

TEST(ScreenFit, FontSettingsApplyEvenWithoutScaling) {
    Restore restore;
    vcl::ensureApplication();
    useSettings({false, false, 300});
    BoldFonts = true;
    FontsPlusOne = true;
    UseScreenFontColor = true;
    ScreenFontColor = 0x0000FF;  // red
    ComputeScreenFactors(1920, 1080);
    // The object name makes the difference: frmMain keeps its label colour and the other window
    // takes red. Bold and the extra point reach both.
    for (const char* name : {"frmMain", "frmOther"}) {
        QWidget form;
        form.setObjectName(QString::fromLatin1(name));
        form.setGeometry(0, 0, 300, 200);
        auto* lbl = new QLabel(QStringLiteral("x"), &form);
        QFont f = lbl->font();
        f.setPointSize(9);
        lbl->setFont(f);
        // Read before fitting, since it is the value the main window must still have afterwards.
        const QColor before = lbl->palette().color(QPalette::WindowText);
        FitFormToScreen(&form);
        // The factors are 1.875 and 1.40625 here, but fitting is off, so the width stays.
        EXPECT_EQ(form.width(), 300);
        EXPECT_TRUE(lbl->font().bold());
        EXPECT_EQ(lbl->font().pointSize(), 10);
        if (std::string(name) == "frmMain")
            EXPECT_EQ(lbl->palette().color(QPalette::WindowText), before);
        else
            EXPECT_EQ(lbl->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
}

// Bold and one point more reach each control once: a panel, a caption inside it that takes
// the panel's font, a button that takes the window's, a field with a font of its own. The
// window's own font stays. Turned off again through RefitForm, each goes back.
TEST(ScreenFit, BoldAndOnePointMoreReachEveryControlOnce) {
    Restore restore;
    vcl::ensureApplication();
    useSettings({false, false, 300});
    BoldFonts = true;
    FontsPlusOne = true;
    ComputeScreenFactors(1024, 768);
    QWidget form;
    QFont base = form.font();
    base.setPointSize(9);
    form.setFont(base);
    auto* panel = new QWidget(&form);
    auto* caption = new QLabel(QStringLiteral("说明区"), panel);
    auto* button = new QPushButton(QStringLiteral("清空"), &form);
    auto* field = new QLabel(QStringLiteral("0.00"), &form);
    QFont own = field->font();
    own.setPointSize(11);
    field->setFont(own);
    // The caption is the delicate case: it inherits from the panel, so a point added to both would
    // make it 11 instead of 10.
    FitFormToScreen(&form);
    struct Case {
        const char* what;
        QWidget* control;
        int size;
    } cases[] = {{"panel", panel, 10},
                 {"caption in the panel", caption, 10},
                 {"button", button, 10},
                 {"field", field, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.control->font().bold());
        EXPECT_EQ(c.control->font().pointSize(), c.size);
    }
    EXPECT_FALSE(form.font().bold());
    EXPECT_EQ(form.font().pointSize(), 9);

    BoldFonts = FontsPlusOne = false;
    // The globals already hold the new settings, so the old ones are passed: no fitting, but bold
    // and one point more. Sizes go from 10 back to 9 and from 12 to 11.
    RefitForm(&form, 300, 200, ScaleX, ScaleY, false, true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.control->font().bold());
        EXPECT_EQ(c.control->font().pointSize(), c.size - 1);
    }
}

TEST(ScreenFit, RefitUndoesTheOldFactorsAndAppliesTheNew) {
    Restore restore;
    vcl::ensureApplication();
    useSettings({true, false, 300});
    ComputeScreenFactors(1920, 1080);  // 1.875 x 1.40625
    QWidget form;
    QFont fitted = form.font();
    fitted.setPixelSize(19);  // the window's 13 px fitted by 1.40625
    form.setFont(fitted);
    auto* lbl = new QLabel(QStringLiteral("x"), &form);
    lbl->setGeometry(150, 141, 300, 141);
    QFont f = lbl->font();
    f.setPointSize(13);
    lbl->setFont(f);
    // Kept now because the next ComputeScreenFactors overwrites them, and RefitForm needs them to
    // get back to design size.
    const double oldX = ScaleX, oldY = ScaleY;
    EnlargePercent = 50;
    ComputeScreenFactors(1920, 1080);  // 1.5 x 1.125
    // The window's size comes from the design size passed in, not from its present size: 980 x 1.5
    // = 1470 and 700 x 1.125 = 787.5, rounded down to 787. The label is worked back instead: 150 /
    // 1.875 = 80, x 1.5 = 120.
    RefitForm(&form, 980, 700, oldX, oldY, true, false, false);
    EXPECT_EQ(form.size(), QSize(1470, 787));
    // Each value back to design size rounded up, then the new factor rounded down:
    // 141 / 1.40625 = 100.3 -> 101, x 1.125 = 113.6 -> 113.
    EXPECT_EQ(lbl->geometry(), QRect(120, 113, 240, 113));
    EXPECT_EQ(lbl->font().pointSize(), 11);  // ceil(13/1.40625)=10 x 1.125 = 11.25 -> 11
    EXPECT_EQ(form.font().pixelSize(), 15);  // ceil(19/1.40625)=14 x 1.125 = 15.75 -> 15
    ScreenFitEnabled = false;
    // Only the fitting flag has changed, so the current factors are the old ones to undo. 113 /
    // 1.125 = 100.4 rounds up to 101, the same design value as in the first refit, so rounding has
    // not drifted.
    RefitForm(&form, 980, 700, ScaleX, ScaleY, true, false, false);
    EXPECT_EQ(form.size(), QSize(980, 700));
    EXPECT_EQ(lbl->geometry(), QRect(80, 101, 160, 101));
}
