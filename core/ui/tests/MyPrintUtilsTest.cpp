/*
 * Checks paper choice, orientation and unit conversion against a PDF printer, so that no real
 * device is needed. The helpers act on one shared printer state: a call sets paper or resolution,
 * and later queries read it back. The last test takes the printers away and expects the fallback
 * results instead.
 */
#include <gtest/gtest.h>

#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"
#include "testsupport/RecordingSink.h"

namespace {
// Every test starts from the PDF printer at 600 dpi with upright A4, because printer settings are
// global and would otherwise carry over from the test before. TearDown lifts the override of the
// system's printer list.
struct PrinterHelpers : ::testing::Test {
    void SetUp() override {
        vcl::ensureApplication();
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setResolution(600);
        SetPaperAndOrientation("A4", 1, 100, 100);
    }
    void TearDown() override { prn::clearSystemPrintersOverride(); }
};
}  // namespace

TEST_F(PrinterHelpers, PaperAndOrientationRoundTrip) {
    EXPECT_TRUE(PrinterInstalled(true));
    EXPECT_EQ(GetPaperName(), "A4");
    EXPECT_EQ(GetPrinterOrientation(), 1);
    EXPECT_TRUE(SetPaperAndOrientation("A3", 0, 100, 100));
    EXPECT_EQ(GetPaperName(), "A3");
    EXPECT_EQ(GetPrinterOrientation(), 0);
    // A name outside the table and orientation 5 change nothing, yet succeed.
    EXPECT_TRUE(SetPaperAndOrientation("信封", 5, 100, 100));
    EXPECT_EQ(GetPaperName(), "A3");
    EXPECT_EQ(GetPrinterOrientation(), 0);
    for (const char* name : {"A5", "B4", "B5"}) {
        SetPaperAndOrientation(name, 1, 0, 0);
        EXPECT_EQ(GetPaperName(), name);
    }
    // The sizes are length, then width, in tenths of a millimetre: width 1000 reads back as 100 mm
    // in unit 2, length 1500 as 1500 in unit 1.
    SetPaperAndOrientation("自定义", 1, 1500, 1000);
    EXPECT_EQ(GetPaperName(), "自定义");
    EXPECT_NEAR(PhysicalPageSize(2, false), 100, 0.2);
    EXPECT_NEAR(PhysicalPageSize(1, true), 1500, 2);
    prn::setPaperCode(prn::PaperLetter);
    EXPECT_EQ(GetPaperName(), "其他");
}

TEST_F(PrinterHelpers, MillimetresAndDeviceUnits) {
    EXPECT_EQ(MmToDeviceUnits(false, 10), 236);  // 236.22
    EXPECT_EQ(MmToDeviceUnits(true, 25.4), 600);
    EXPECT_DOUBLE_EQ(DeviceUnitsToMm(600, false), 25.4);
    // 254 dpi makes exactly 10 units per millimetre, so 0.05 mm falls on the half that shows the
    // rounding.
    prn::setResolution(254);
    EXPECT_EQ(MmToDeviceUnits(false, 0.05), 0);  // 0.5: a half goes to the even neighbour
    EXPECT_EQ(MmToDeviceUnits(false, 0.15), 2);  // 1.5 -> 2
    prn::setResolution(600);
    SetPaperAndOrientation("A4", 1, 100, 100);
    EXPECT_NEAR(PhysicalPageSize(3, false), 210, 0.2);
    EXPECT_NEAR(PhysicalPageSize(3, true), 297, 0.2);
    EXPECT_NEAR(PhysicalPageSize(0, false), 4961, 5);  // 210 mm at 600 dpi
    EXPECT_DOUBLE_EQ(PrintableOffset(3, false), 0);
    EXPECT_DOUBLE_EQ(PrintableOffset(1, true), 0);
}

TEST_F(PrinterHelpers, WithoutAnyPrinter) {
    // With false the PDF printer is gone too, unlike in SetUp.
    prn::overrideSystemPrinters({}, false);
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_FALSE(PrinterInstalled(false));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_FALSE(PrinterInstalled(true));
    EXPECT_EQ(rec.lastText(), "您的系统未安装打印机！");
    EXPECT_EQ(GetPaperName(), "");
    EXPECT_EQ(GetPrinterOrientation(), -1);
    EXPECT_FALSE(SetPaperAndOrientation("A4", 1, 100, 100));
}
