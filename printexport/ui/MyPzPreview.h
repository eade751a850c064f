#pragma once
// The voucher preview: the page window TfrmPreview_body (maximised; the page drawn into
// the image Image1) and the toolbar TfrmPreview_top (a small tool window on top: page
// number, first/previous/next/last, print this page, print all pages). Both are made
// anew by every "打印预览" of the print settings window, as its children, so that the
// settings window's modality does not block them.
//
// The two end together: the page window's ✕, the toolbar's ✕ or Esc in either closes the
// toolbar, which frees the page window and closes the print data.
//
// A page is drawn by the voucher print engine into a recording (a QPicture on a fresh
// canvas), which is then played into the image. The page has the printer page's size
// counted in "汉" cells of the voucher font, drawn at screen resolution; without any
// printer it is 768 x 1092 pixels, and both print buttons refuse.
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QLabel;
class QPicture;
class QPushButton;
class QScrollArea;
class PictureCanvas;

class TfrmPreview_body : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview_body(QWidget* owner = nullptr);
    ~TfrmPreview_body() override;

    // ToPrinter: prints page PageNo; otherwise draws it into Image1.
    void DrawPreviewPage(bool ToPrinter, int PageNo);
    // The page as last drawn.
    const QPixmap& PageImage() const { return image_; }

    QScrollArea* ScrollBox1;
    QLabel* Image1;

public slots:
    void FormCreate();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The page holds nothing for the keyboard: Tab goes on to the toolbar that turns and prints
    // it.
    bool focusNextPrevChild(bool next) override;

private:
    QPixmap image_;
};

class TfrmPreview_top : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview_top(QWidget* owner = nullptr);
    ~TfrmPreview_top() override;

    void ShowPreviewPageNo();

    QLabel* lblPgNO;
    QPushButton* btnFirst;
    QPushButton* btnPre;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QPushButton* btnPrn_Cur;
    QPushButton* btnPrn_ALL;

public slots:
    void FormShow();
    void FormClose();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void btnPrn_CurClick();
    void btnPrn_ALLClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage();
};

extern TfrmPreview_body* frmPreview_body;
extern TfrmPreview_top* frmPreview_top;
// The recording of the page being drawn and the canvas on it.
extern QPicture* VoucherPreviewMetafile;
extern PictureCanvas* VoucherPreviewCanvas;
extern int VoucherPreviewWidth, VoucherPreviewHeight;
extern int VoucherPreviewPage, VoucherPreviewPages;

// The refusal of both print buttons (and of the settings window's) without a printer.
extern const char* const NoPrinterText;
