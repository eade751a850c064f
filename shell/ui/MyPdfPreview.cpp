#include "shell/ui/MyPdfPreview.h"

#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"

TfrmPdfPreview::TfrmPdfPreview(QWidget* owner) : QDialog(owner), document_(new QPdfDocument(this)) {
    setObjectName(QStringLiteral("frmPdfPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    PdfView1 = new QPdfView(this);
    PdfView1->setObjectName(QStringLiteral("PdfView1"));
    PdfView1->setDocument(document_);
    PdfView1->setPageMode(QPdfView::PageMode::MultiPage);
    PdfView1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    btnZoomIn = new QPushButton(QStringLiteral("放大"), this);
    btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    btnZoomOut = new QPushButton(QStringLiteral("缩小"), this);
    btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnZoomIn);
    buttons->addWidget(btnZoomOut);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(PdfView1, 1);
    vcl::connectHandlers(this);
    resize(900, 700);
}

bool TfrmPdfPreview::loadFile(const QString& path, const QString& title) {
    if (!title.isEmpty()) setWindowTitle(title);
    return document_->load(path) == QPdfDocument::Error::None && document_->pageCount() > 0;
}

int TfrmPdfPreview::pageCount() const { return document_->pageCount(); }

void TfrmPdfPreview::btnZoomInClick() {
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
    preview.exec();
}
