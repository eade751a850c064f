#pragma once
// The preview of a spreadsheet's printout: the workbook converted to PDF, shown in a
// window of ours so the user sees the pages as they will print.
#include <QtWidgets/QDialog>

class QPdfDocument;
class QPdfView;
class QPushButton;

class TfrmPdfPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPdfPreview(QWidget* owner = nullptr);
    // False when the file cannot be read as a PDF.
    bool loadFile(const QString& path, const QString& title);
    int pageCount() const;

    QPdfView* PdfView1;
    QPushButton* btnZoomIn;
    QPushButton* btnZoomOut;
    QPushButton* btnClose;

public slots:
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnCloseClick();

private:
    QPdfDocument* document_;
};

// Shows the PDF modally; the handler the spreadsheet bridge calls.
void ShowPdfPreview(const std::string& pdfPath, const std::string& title);
