#pragma once
// The preview of a spreadsheet's printout: the workbook converted to PDF, shown in a
// window of ours so the user sees the pages as they will print, titled after what it
// shows. 打印 asks for the printer as the program's printer setup offers it (the
// installed printers, then "PDF 文件"): on "PDF 文件" the pages are written as one file
// named after the title into the PDF folder, and the user is told the file; on a paper
// printer every page is printed as shown, fitted to the paper. Esc closes the window.
#include <QtWidgets/QDialog>

class QPdfDocument;
class QPdfView;
class QPushButton;

class TfrmPdfPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPdfPreview(QWidget* owner = nullptr);
    // False when the file cannot be read as a PDF. Title names the window and the file a
    // print to "PDF 文件" writes.
    bool loadFile(const QString& path, const QString& title);
    int pageCount() const;

    QPdfView* PdfView1;
    QPushButton* btnPrint;
    QPushButton* btnZoomIn;
    QPushButton* btnZoomOut;
    QPushButton* btnClose;

public slots:
    void btnPrintClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnCloseClick();

private:
    void writePdfFile();
    void printPages();
    QPdfDocument* document_;
    QString path_, title_;
};

// Shows the PDF modally; the handler the spreadsheet bridge calls.
void ShowPdfPreview(const std::string& pdfPath, const std::string& title);
