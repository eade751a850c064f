#pragma once
// The ledger preview: the page window TfrmPreviewZB_body (maximised; one ledger page drawn
// into the image Image1) and the toolbar TfrmPreviewZB_top (a small tool window on top:
// the account shown and its page, first/previous/next/last account and page, and print
// this page, every page of this account, or every account). Both are made anew by every
// "预览及打印" of the ledger print settings window, as its children, so that its modality
// does not block them.
//
// The two end together: the page window's ✕, the toolbar's ✕ or Esc in either closes the
// toolbar, which frees the page window and closes the print data.
//
// A page is drawn by the ledger print engine into a recording (a QPicture on a fresh
// canvas) that is then played into the image. The page holds as many "汉" cells of the
// ledger font across and down as the printer's page, drawn at screen resolution; without
// any printer it is 768 x 1092 pixels, and the print buttons refuse. A page drawn after
// printing rebinds the engine to the preview first, so it is drawn for the screen again.
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QLabel;
class QPicture;
class QPushButton;
class QScrollArea;
class PictureCanvas;

class TfrmPreviewZB_body : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreviewZB_body(QWidget* owner = nullptr);
    ~TfrmPreviewZB_body() override;

    // Draws page PageNo of account AccountNo into Image1; shows the window when hidden.
    void DrawLedgerPreviewPage(int AccountNo, int PageNo);
    // Points the engine at the recording canvas and the preview page.
    void BindPreviewCanvas();
    // The page as last drawn.
    const QPixmap& PageImage() const { return image_; }

    QScrollArea* ScrollBox1;
    QLabel* Image1;

    QPicture* PreviewMetafile = nullptr;
    PictureCanvas* PreviewCanvas = nullptr;
    int PreviewPageWidth = 0, PreviewPageHeight = 0;

public slots:
    void FormCreate();
    void FormShow();

    // Lets go of the recording and the engine's binding to it (before the window goes).
    void freeRecording();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The page holds nothing for the keyboard: Tab goes on to the toolbar that turns and prints
    // it.
    bool focusNextPrevChild(bool next) override;

private:
    void makeRecording();
    QPixmap image_;
};

class TfrmPreviewZB_top : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreviewZB_top(QWidget* owner = nullptr);
    ~TfrmPreviewZB_top() override;

    void ShowPreviewAccountNo();
    void ShowPreviewLedgerPageNo();

    QLabel* lblKmNO;
    QPushButton* btnFirstKm;
    QPushButton* btnPreKm;
    QPushButton* btnNextKm;
    QPushButton* btnLastKm;
    QLabel* lblPgNO;
    QPushButton* btnFirstPg;
    QPushButton* btnPrePg;
    QPushButton* btnNextPg;
    QPushButton* btnLastPg;
    QPushButton* btnPrn_1Km1Pg;
    QPushButton* btnPrn_1KmPgs;
    QPushButton* btnPrn_Kms;

public slots:
    void FormShow();
    void FormClose();
    void btnFirstKmClick();
    void btnPreKmClick();
    void btnNextKmClick();
    void btnLastKmClick();
    void btnFirstPgClick();
    void btnPrePgClick();
    void btnNextPgClick();
    void btnLastPgClick();
    void btnPrn_1Km1PgClick();
    void btnPrn_1KmPgsClick();
    void btnPrn_KmsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void goToAccount(int accountNo);
    void goToPage(int pageNo);
    bool printerReady();
};

extern TfrmPreviewZB_body* frmPreviewZB_body;
extern TfrmPreviewZB_top* frmPreviewZB_top;
// The account and page shown and their counts; they keep their values between previews
// until the settings window sets them again.
extern int PreviewAccountNo, PreviewAccountCount;
extern int PreviewPageNo, PreviewPageCount;
