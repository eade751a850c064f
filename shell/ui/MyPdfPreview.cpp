/*
 * Shows a finished PDF file in a modal dialog and prints it. ShowPdfPreview loads the file and
 * runs the dialog; printing then takes one of two paths, a plain file copy for a PDF printer or
 * page images painted on a real one. Both rely on loadFile having succeeded: the copy uses the
 * stored path and title, the painting uses the loaded document. The source file must therefore
 * stay in place until the dialog is closed.
 */
#include "shell/ui/MyPdfPreview.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Forms.h"

TfrmPdfPreview::TfrmPdfPreview(QWidget* owner) : QDialog(owner), document_(new QPdfDocument(this)) {
    setObjectName(QStringLiteral("frmPdfPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    PdfView1 = new QPdfView(this);
    PdfView1->setObjectName(QStringLiteral("PdfView1"));
    PdfView1->setDocument(document_);
    PdfView1->setPageMode(QPdfView::PageMode::MultiPage);
    PdfView1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // Push buttons in a QDialog are auto-default, so without this Enter could start a print.
    btnPrint->setAutoDefault(false);
    btnZoomIn = new QPushButton(QStringLiteral("放大"), this);
    btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    btnZoomOut = new QPushButton(QStringLiteral("缩小"), this);
    btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnZoomIn);
    buttons->addWidget(btnZoomOut);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // The stretch of 1 gives the spare height to the pages, not to the button row.
    layout->addWidget(PdfView1, 1);
    vcl::connectHandlers(this);
    // The keyboard starts on the pages, where the keys turn and scroll them.
    PdfView1->setFocus();
    resize(900, 700);
}

// True only if the file opens and has at least one page. With an empty title the window keeps its
// general caption, and the base name serves for the output file: a.b.pdf gives a.b.
bool TfrmPdfPreview::loadFile(const QString& path, const QString& title) {
    if (!title.isEmpty()) setWindowTitle(title);
    path_ = path;
    title_ = title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
    return document_->load(path) == QPdfDocument::Error::None && document_->pageCount() > 0;
}

void TfrmPdfPreview::btnPrintClick() {
    // The dialog comes first because the printer chosen in it decides the path below; cancelling
    // prints nothing.
    if (!prn::printerSetupDialog(this)) return;
    if (prn::isPdfPrinter())
        writePdfFile();
    else
        printPages();
}

// The pages are the PDF shown: its file goes into the PDF folder as it is, whole or not at
// all (a copy under a temporary name, renamed when complete).
void TfrmPdfPreview::writePdfFile() {
    const QString file = prn::pdfFileFor(title_);
    const QString part = file + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QFile::copy does not overwrite, so a part file left from an earlier run would make it fail.
    QFile::remove(part);
    bool ok = QFile::copy(path_, part);
    // QFile::rename does not overwrite either, so the old file has to go first, but not before the
    // copy is complete: a failed copy leaves it untouched.
    if (ok && QFile::exists(file)) ok = QFile::remove(file);
    if (ok) ok = QFile::rename(part, file);
    // Clears up after a failed step; after a successful rename there is nothing left to remove.
    QFile::remove(part);
    ShowMsg(ok ? PdfWrittenMessage(file.toStdString()) : "无法写入PDF文件：" + file.toStdString());
}

void TfrmPdfPreview::printPages() {
    QPrinter& printer = prn::printer();
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMsg("无法打印到打印机：" + prn::currentPrinterName().toStdString());
        return;
    }
    // Set after the early return above, as each override needs its matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Drawn at no more than 300 dots per inch: a page is an image, and finer gains nothing.
    const qreal dpi = std::min(300, printer.resolution());
    for (int i = 0; i < document_->pageCount(); ++i) {
        // begin has already opened the first sheet, so a new one is needed only from the second
        // page on.
        if (i > 0) printer.newPage();
        const QSizeF points = document_->pagePointSize(i);
        // Skipped after newPage, so a page without a size leaves a blank sheet and the later pages
        // keep their places.
        if (points.isEmpty()) continue;
        const QSizeF fitted = points.scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
        // Points are 1/72 inch: a page of 595 by 842 at 300 dpi is rendered at 2479 by 3508
        // pixels, or smaller if the fitted area is smaller. drawImage then stretches the image to
        // the fitted size.
        const QImage page = document_->render(
            i, (points * dpi / 72).toSize().boundedTo(fitted.toSize().expandedTo(QSize(1, 1))));
        painter.drawImage(QRectF(QPointF(0, 0), fitted), page);
    }
    painter.end();
    QApplication::restoreOverrideCursor();
}

int TfrmPdfPreview::pageCount() const { return document_->pageCount(); }

void TfrmPdfPreview::btnZoomInClick() {
    // The view ignores the zoom factor in FitToWidth mode, so it must change to Custom. Steps
    // multiply: 1, 1.25, 1.5625; zooming out divides by the same 1.25 and so undoes one step.
    PdfView1->setZoomMode(QPdfView::ZoomMode::Custom);
    PdfView1->setZoomFactor(PdfView1->zoomFactor() * 1.25);
}

void TfrmPdfPreview::btnZoomOutClick() {
    PdfView1->setZoomMode(QPdfView::ZoomMode::Custom);
    PdfView1->setZoomFactor(PdfView1->zoomFactor() / 1.25);
}

void TfrmPdfPreview::btnCloseClick() { close(); }

void ShowPdfPreview(const std::string& pdfPath, const std::string& title) {
    TfrmPdfPreview preview;
    if (!preview.loadFile(QString::fromStdString(pdfPath), QString::fromStdString(title))) {
        ShowMsg("无法显示打印预览：" + pdfPath);
        return;
    }
    // Blocks until the dialog is closed, so the caller can remove the PDF file once this returns.
    preview.exec();
}
