/*
 * Tests the print functions on the PDF printer alone, so the results do not depend on the printers
 * installed. All tests share the one printer object, which is why the fixture sets paper,
 * orientation and resolution again before each of them.
 */
#include <gtest/gtest.h>

#include <QtPrintSupport/QPrinter>

#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"

using namespace prn;

namespace {
struct PdfPrinter : ::testing::Test {
    void SetUp() override {
        // Must precede the other calls, as they may build the QPrinter.
        vcl::ensureApplication();
        overrideSystemPrinters({});
        ASSERT_TRUE(selectPrinter(QString::fromUtf8(PdfPrinterName)));
        setPaperCode(PaperA4);
        setOrientationCode(OrientPortrait);
        setResolution(600);
    }
    void TearDown() override { clearSystemPrintersOverride(); }
};
}  // namespace

TEST_F(PdfPrinter, IsAlwaysListedAndCurrentWithoutOtherPrinters) {
    EXPECT_EQ(printerNames(), QStringList{QString::fromUtf8(PdfPrinterName)});
    EXPECT_TRUE(isPdfPrinter());
    EXPECT_EQ(currentPrinterName(), QString::fromUtf8(PdfPrinterName));
    EXPECT_FALSE(selectPrinter(QStringLiteral("nowhere")));
}

TEST_F(PdfPrinter, PaperNumbersOrientationAndPageInDeviceUnits) {
    struct Case {
        int code;
        double widthMm, heightMm;
    } cases[] = {{PaperA3, 297, 420},
                 {PaperA4, 210, 297},
                 {PaperA5, 148, 210},
                 {PaperB4, 257, 364},
                 {PaperB5, 182, 257}};
    for (const auto& c : cases) {
        setPaperCode(c.code);
        EXPECT_EQ(paperCode(), c.code);
        const QSize page = physicalPageSize();
        // Pixels times 25.4 / 600 are millimetres: 4961 pixels give about 210. The tolerance of
        // 0.6 mm, some 14 pixels, leaves room for sizes rounded to whole units.
        EXPECT_NEAR(page.width() * 25.4 / 600, c.widthMm, 0.6) << c.code;
        EXPECT_NEAR(page.height() * 25.4 / 600, c.heightMm, 0.6) << c.code;
    }
    setPaperCode(PaperA4);
    setOrientationCode(OrientLandscape);
    EXPECT_EQ(orientationCode(), OrientLandscape);
    EXPECT_GT(physicalPageSize().width(), physicalPageSize().height());
    setOrientationCode(7);  // not an orientation: unchanged
    EXPECT_EQ(orientationCode(), OrientLandscape);
    setPaperCode(PaperLetter);
    EXPECT_EQ(paperCode(), PaperLetter);
    // A square of 100 mm matches no standard paper, so it reads back as PaperUser.
    setCustomPaper(1000, 1000);
    EXPECT_EQ(paperCode(), PaperUser);
    EXPECT_EQ(dpiX(), 600);
    EXPECT_EQ(printableOffset(), QPoint(0, 0));  // a PDF page has no unprintable margin
}

TEST_F(PdfPrinter, RunsAreWrittenInsideTheChosenFolder) {
    setPdfFolder(QStringLiteral("/tmp/korvel-pdf"));
    EXPECT_EQ(pdfFileFor(QStringLiteral("总账_2024年01月")),
              QStringLiteral("/tmp/korvel-pdf/总账_2024年01月.pdf"));
    // Only the slashes are replaced; the dots may stay, because without separators they are plain
    // characters of one file name.
    EXPECT_EQ(pdfFileFor(QStringLiteral("../../etc/x")),
              QStringLiteral("/tmp/korvel-pdf/.._.._etc_x.pdf"));
    beginPdfRun(QStringLiteral("凭证"));
    EXPECT_EQ(printer().outputFileName(), QStringLiteral("/tmp/korvel-pdf/凭证.pdf"));
}
