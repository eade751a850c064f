/*
 * Builds small files on disk and runs the PDF preview window over them. One test writes a two-page
 * document, creates the window by its class name, loads the file and checks page count, title and
 * zoom; the other hands over plain text and expects a message. Both need the application object
 * before any window is made, and the first also needs the window classes registered before it asks
 * for one by name.
 */
#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QPushButton>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/MyPdfPreview.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

void writePdf(const std::string& path, int pages) {
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The painter opens page one by itself, so a break comes only before later pages; breaking
        // at i = 0 too would give three pages for pages = 2.
        if (i > 0) writer.newPage();
        painter.drawText(100, 100, QStringLiteral("第%1页").arg(i + 1));
    }
}

}  // namespace

TEST(PdfPreview, ShowsEveryPageAndZooms) {
    vcl::ensureApplication();
    TempDir tmp;
    writePdf(tmp.file("sheet.pdf"), 2);
    RegisterShellWindows();
    std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmPdfPreview")));
    auto* preview = qobject_cast<TfrmPdfPreview*>(window.get());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->loadFile(QString::fromStdString(tmp.file("sheet.pdf")),
                                  QStringLiteral("报表_帐套1_202401")));
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("报表_帐套1_202401"));
    auto* view = vcl::control<QPdfView>(preview, QStringLiteral("PdfView1"));
    ASSERT_NE(view, nullptr);
    // Zoom is compared with its starting value, so the test holds whatever factor the window opens
    // with; one step in and one step out must cancel.
    qreal before = view->zoomFactor();
    vcl::control<QPushButton>(preview, QStringLiteral("btnZoomIn"))->click();
    EXPECT_GT(view->zoomFactor(), before);
    vcl::control<QPushButton>(preview, QStringLiteral("btnZoomOut"))->click();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), before);
}

TEST(PdfPreview, AFileThatIsNoPdfIsSaidSo) {
    vcl::ensureApplication();
    TempDir tmp;
    tmp.write("bad.pdf", "not a pdf");
    RecordingSink rec;
    // The sink is in place before the call, so the failure text lands in rec.
    ScopedMessageSink scope(rec);
    ShowPdfPreview(tmp.file("bad.pdf"), "x");
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText(), "无法显示打印预览：" + tmp.file("bad.pdf"));
}
