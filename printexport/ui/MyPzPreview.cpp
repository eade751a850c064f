/*
 * Shows vouchers page by page in one window and steers them from a separate toolbar window. The
 * toolbar's buttons change the shared page number and call DrawPreviewPage, which lets the voucher
 * engine draw into a recording, plays that into a pixmap and starts a fresh recording for the next
 * page. The voucher font must be in VoucherPrint before the page window is constructed, because
 * its size is measured from it. Closing either window ends in the toolbar's FormClose, which frees
 * the recording, the page window and the print data.
 */
#include "printexport/ui/MyPzPreview.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPicture>
#include <QtGui/QScreen>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/ui/PainterCanvas.h"
#include "printexport/voucherprint/VoucherPrint.h"

TfrmPreview_body* frmPreview_body = nullptr;
TfrmPreview_top* frmPreview_top = nullptr;
// Picture and canvas form a pair, made by makeRecording and deleted by freeRecording; outside
// DrawPreviewPage they hold an empty recording that waits for the next page.
QPicture* VoucherPreviewMetafile = nullptr;
PictureCanvas* VoucherPreviewCanvas = nullptr;
int VoucherPreviewWidth = 0, VoucherPreviewHeight = 0;
// The page number starts at 1 even while the count is 0, so a range without vouchers still has a
// page to show.
int VoucherPreviewPage = 1, VoucherPreviewPages = 0;

const char* const NoPrinterText = "电脑未安装打印机，无法打印！";

namespace {

void freeRecording() {
    // The engine keeps no binding to a canvas that is gone.
    if (VoucherPrint.Canvas == VoucherPreviewCanvas && VoucherPrint.PrintTarget != 2)
        BindVoucherPreview(nullptr, 0, 0);
    // The canvas was constructed on the picture, so it is deleted before the picture it draws
    // into.
    delete VoucherPreviewCanvas;
    VoucherPreviewCanvas = nullptr;
    delete VoucherPreviewMetafile;
    VoucherPreviewMetafile = nullptr;
}

void makeRecording() {
    freeRecording();
    VoucherPreviewMetafile = new QPicture;
    VoucherPreviewCanvas = new PictureCanvas(VoucherPreviewMetafile);
}

}  // namespace

// ----- TfrmPreview_body ----------------------------------------------------------------------

TfrmPreview_body::TfrmPreview_body(QWidget* owner) : QWidget(owner, Qt::Window) {
    frmPreview_body = this;
    setObjectName(QStringLiteral("frmPreview_body"));
    setWindowTitle(QStringLiteral("【预览与实际打印的效果略有不同，请以实际打印为准！】"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image1);
    root->addWidget(ScrollBox1);
    vcl::connectHandlers(this);
    FormCreate();
}

TfrmPreview_body::~TfrmPreview_body() {
    // After the toolbar's FormClose the global is already null, and by the time of the deferred
    // delete it may point to a newer window. The test keeps this destructor from freeing that
    // window's recording.
    if (frmPreview_body == this) {
        frmPreview_body = nullptr;
        freeRecording();
    }
}

void TfrmPreview_body::FormCreate() {
    // The canvas must exist before the measuring below, which uses it for the screen size of a
    // character.
    makeRecording();
    const VoucherPrintState& S = VoucherPrint;
    if (!PrinterInstalled(false)) {
        // Without a printer there is no page to measure, so a fixed size in pixels is used and the
        // preview still works.
        VoucherPreviewWidth = 768;
        VoucherPreviewHeight = 1092;
    } else {
        // The printer page counted in "汉" cells of the voucher font, at screen resolution.
        QtPrinterDevice printer;
        PrintCanvas& pc = printer.Canvas();
        pc.SetFont(S.FontName_PZ, S.VoucherFontSize);
        // The division drops a partly filled cell and the + 1 brings it back: a width of 4850 with
        // cells of 100 gives 49 columns, which at 16 screen pixels each make 784. The lower limit
        // of 1 prevents a division by zero.
        const int cols = printer.PageWidth() / std::max(1, pc.TextWidth("汉")) + 1;
        const int rows = printer.PageHeight() / std::max(1, pc.TextHeight("汉")) + 1;
        VoucherPreviewCanvas->SetFont(S.FontName_PZ, S.VoucherFontSize);
        VoucherPreviewWidth = cols * VoucherPreviewCanvas->TextWidth("汉");
        VoucherPreviewHeight = rows * VoucherPreviewCanvas->TextHeight("汉");
    }
    image_ = QPixmap(VoucherPreviewWidth, VoucherPreviewHeight);
    image_.fill(Qt::white);
    Image1->setFixedSize(VoucherPreviewWidth, VoucherPreviewHeight);
    Image1->setPixmap(image_);
}

void TfrmPreview_body::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmPreview_body::FormShow() { FitFormToScreen(this); }

void TfrmPreview_body::closeEvent(QCloseEvent* event) {
    // The page closed by its ✕ ends the preview: a toolbar left alone would page through
    // nothing. The toolbar's close frees this window once its handler has returned.
    event->ignore();
    hide();
    if (frmPreview_top) frmPreview_top->close();
}

// Tab and Shift+Tab move the keyboard on to the toolbar, where the buttons are; the normal order
// applies only while the toolbar is not visible.
bool TfrmPreview_body::focusNextPrevChild(bool next) {
    if (frmPreview_top && frmPreview_top->isVisible()) {
        vcl::tabIntoWindow(frmPreview_top, next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmPreview_body::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && frmPreview_top) {
        frmPreview_top->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// For the printer the engine is called directly. For the screen the page is recorded, played into
// image_ and shown, and an empty recording is left bound at the end.
void TfrmPreview_body::DrawPreviewPage(bool ToPrinter, int PageNo) {
    if (ToPrinter) {
        DrawVoucherPage(2, PageNo);
        return;
    }
    if (!VoucherPreviewCanvas) makeRecording();
    // After printing the engine may still have another target, so it is bound to the preview again
    // before it draws.
    if (VoucherPrint.PrintTarget != 1)
        BindVoucherPreview(VoucherPreviewCanvas, VoucherPreviewWidth, VoucherPreviewHeight);
    // The canvas is new for each page and has no font from the page before.
    VoucherPreviewCanvas->SetFont(VoucherPrint.FontName_PZ, VoucherPrint.VoucherFontSize);
    // Playing the picture only paints over what is there, so without this the previous page would
    // show through.
    image_.fill(Qt::white);
    DrawVoucherPage(1, PageNo);
    // The recording has to be finished before it can be played.
    VoucherPreviewCanvas->Finish();
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&image_);
        p.drawPicture(0, 0, *VoucherPreviewMetafile);
    }
    Image1->setPixmap(image_);
    // Replaces the used recording, so the next page does not start on top of this one. Its canvas
    // is deleted in the process, hence the new binding that follows.
    makeRecording();
    BindVoucherPreview(VoucherPreviewCanvas, VoucherPreviewWidth, VoucherPreviewHeight);
    if (isHidden()) showMaximized();
}

// ----- TfrmPreview_top -----------------------------------------------------------------------

TfrmPreview_top::TfrmPreview_top(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    frmPreview_top = this;
    setObjectName(QStringLiteral("frmPreview_top"));
    setWindowTitle(QStringLiteral("打印预览"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    lblPgNO = kit::label(this, "lblPgNO", QString());
    lblPgNO->setAlignment(Qt::AlignCenter);
    lblPgNO->setMinimumWidth(161);
    btnFirst = kit::button(this, "btnFirst", QStringLiteral("首页"));
    btnPre = kit::button(this, "btnPre", QStringLiteral("上页"));
    btnNext = kit::button(this, "btnNext", QStringLiteral("下页"));
    btnLast = kit::button(this, "btnLast", QStringLiteral("末页"));
    btnPrn_Cur = kit::button(this, "btnPrn_Cur", QStringLiteral("打印当前页"));
    btnPrn_ALL = kit::button(this, "btnPrn_ALL", QStringLiteral("打印全部页"));
    grid->addWidget(lblPgNO, 0, 0, 1, 4);
    grid->addWidget(btnFirst, 1, 0);
    grid->addWidget(btnPre, 1, 1);
    grid->addWidget(btnNext, 1, 2);
    grid->addWidget(btnLast, 1, 3);
    grid->addWidget(btnPrn_Cur, 0, 4);
    grid->addWidget(btnPrn_ALL, 1, 4);
    vcl::connectHandlers(this);
    // FormCreate: the tool window keeps its own size (not scaled by pixels per inch).
    FitFormToScreen(this);
    resize(sizeHint().expandedTo(QSize(265, 48)));
}

TfrmPreview_top::~TfrmPreview_top() {
    if (frmPreview_top == this) frmPreview_top = nullptr;
}

void TfrmPreview_top::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmPreview_top::FormShow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is one less than left plus width, hence the + 1. On an area of 1920 by 1040
    // at 0,0 a frame 300 wide lands at 1620, 346: flush right, a third of the way down.
    move(area.right() + 1 - frameGeometry().width(), area.top() + area.height() / 3);
}

void TfrmPreview_top::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    FormClose();
}

void TfrmPreview_top::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmPreview_top::FormClose() {
    // The page window may be the one closing (its ✕ or Esc): it goes when its event is done.
    if (TfrmPreview_body* body = frmPreview_body) {
        // Cleared before anything else, so that the destructor run later by deleteLater does not
        // free a recording again.
        frmPreview_body = nullptr;
        freeRecording();
        body->hide();
        body->deleteLater();
    }
    CloseVoucherPrintData();
}

void TfrmPreview_top::ShowPreviewPageNo() {
    lblPgNO->setText(
        QStringLiteral("第%1页，共%2页").arg(VoucherPreviewPage).arg(VoucherPreviewPages));
}

// Redraws the page on every button press, even if the number did not change at the first or last
// page.
void TfrmPreview_top::showPage() {
    ShowPreviewPageNo();
    if (frmPreview_body) frmPreview_body->DrawPreviewPage(false, VoucherPreviewPage);
}

void TfrmPreview_top::btnFirstClick() {
    VoucherPreviewPage = 1;
    showPage();
}

void TfrmPreview_top::btnPreClick() {
    if (VoucherPreviewPage > 1) --VoucherPreviewPage;
    showPage();
}

void TfrmPreview_top::btnNextClick() {
    // With a count of 0 the number stays at 1.
    if (VoucherPreviewPage < VoucherPreviewPages) ++VoucherPreviewPage;
    showPage();
}

void TfrmPreview_top::btnLastClick() {
    // A range without vouchers has no last page: the first (cleared) one stays.
    VoucherPreviewPage = std::max(1, VoucherPreviewPages);
    showPage();
}

void TfrmPreview_top::btnPrn_CurClick() {
    // The preview also works without a printer, so each print button has to test for one itself.
    if (!PrinterInstalled(false)) {
        ShowMsg(NoPrinterText);
        return;
    }
    DrawVoucherPage(2, VoucherPreviewPage);
}

void TfrmPreview_top::btnPrn_ALLClick() {
    if (!PrinterInstalled(false)) {
        ShowMsg(NoPrinterText);
        return;
    }
    // Target 2 is the printer, as in DrawVoucherPage, but here the whole range is printed and the
    // page on show does not matter.
    PrintVouchers(2);
}
