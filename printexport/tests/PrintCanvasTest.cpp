// The recording canvas: its fixed metrics scale with the point size, and a replay gives
// another canvas the same calls in the same order (the floor of a print run is a replay).
#include <gtest/gtest.h>

#include "printexport/PrintCanvas.h"
#include "printexport/PrinterDevice.h"

// The constructor's 12 and 16 are the cell of one Chinese character at 9 points, an ASCII
// character being half as wide. So "合计1" is 12 + 12 + 6 = 30 at size 9, while size 7 gives 12 * 7
// / 9 = 9 wide and 16 * 7 / 9 = 12 high in whole units.
TEST(RecordingCanvas, FixedMetricsScaleWithThePointSize) {
    RecordingCanvas c(12, 16);
    struct Case {
        int size;
        const char* text;
        int width, height;
    } cases[] = {{9, "汉", 12, 16},
                 {9, "ab", 12, 16},
                 {9, "合计1", 30, 16},
                 {7, "汉", 9, 12},
                 {18, "汉", 24, 32}};
    for (const auto& k : cases) {
        c.SetFont("宋体", k.size);
        EXPECT_EQ(c.TextWidth(k.text), k.width) << k.size << k.text;
        EXPECT_EQ(c.TextHeight(k.text), k.height) << k.size << k.text;
    }
}

TEST(RecordingCanvas, ReplayRepeatsEveryCallInOrderAndMeasuresThroughAnother) {
    RecordingCanvas c;
    c.BeginDoc();
    c.SetFont("楷体_GB2312", 11);
    c.SetPen(PenStyle::DashDot, {0, 128, 0}, 2);
    c.Line(1, 2, 3, 4);
    c.FillRect(0, 0, 10, 10, kPrintWhite);
    c.TextOut(5, 6, "凭证");
    c.EndDoc();
    RecordingCanvas copy;
    c.Replay(copy);
    // An ASSERT because the loop below reads both lists with one index and would run past the end
    // of a shorter copy.
    ASSERT_EQ(copy.Ops().size(), c.Ops().size());
    for (size_t i = 0; i < c.Ops().size(); ++i) {
        const auto &a = c.Ops()[i], &b = copy.Ops()[i];
        EXPECT_EQ(int(a.kind), int(b.kind)) << i;
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2, a.size),
                  std::tie(b.x1, b.y1, b.x2, b.y2, b.size));
        EXPECT_EQ(a.colour, b.colour) << i;
    }
    // The text op carries the size set by the SetFont before it.
    EXPECT_EQ(copy.FindText("凭证")->size, 11);
    EXPECT_EQ(copy.Ops()[3].pen, PenStyle::DashDot);

    RecordingCanvas big(24, 32);
    RecordingCanvas through(&big);
    through.SetFont("宋体", 9);
    // 24 is the cell of big, so the measuring was passed on to it.
    EXPECT_EQ(through.TextWidth("汉"), 24);
    EXPECT_EQ(big.Count(RecordingCanvas::Kind::Font), 1) << "the font follows";
}

TEST(PrinterDevice, NoneInstalledMeansNoPrinter) {
    // An empty device takes away whatever printer an earlier test may have set.
    SetPrinterDevice({});
    EXPECT_EQ(ThePrinter(), nullptr);
}
