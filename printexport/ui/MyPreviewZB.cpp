/*
 * Shows ledgers on screen page by page and sends them to the printer, using a page window and a
 * floating toolbar that share the position globals below. The toolbar clamps a move, stores it and
 * has the page window draw: the engine's calls are recorded into a QPicture, which is then played
 * onto a pixmap. Printing goes straight to the engine with target 2, and the next screen draw
 * binds it back. Closing the page window closes the toolbar too, whose FormClose releases the page
 * window and the ledger data.
 */
#include "printexport/ui/MyPreviewZB.h"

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
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"
#include "printexport/ui/MyPzPreview.h"
#include "printexport/ui/PainterCanvas.h"

// Each constructor sets its own pointer and closing or destruction clears it, so either window
// tests the other's for null before using it.
TfrmPreviewZB_body* frmPreviewZB_body = nullptr;
TfrmPreviewZB_top* frmPreviewZB_top = nullptr;
// Positions count from 1. A count of 0 means nothing to page through, and the clamps in
// goToAccount and goToPage then still give 1.
int PreviewAccountNo = 1, PreviewAccountCount = 0;
int PreviewPageNo = 1, PreviewPageCount = 0;

// ----- TfrmPreviewZB_body --------------------------------------------------------------------

TfrmPreviewZB_body::TfrmPreviewZB_body(QWidget* owner) : QWidget(owner, Qt::Window) {
    frmPreviewZB_body = this;
    setObjectName(QStringLiteral("frmPreviewZB_body"));
    setWindowTitle(QStringLiteral("【预览与实际打印的效果略有不同，请以实际打印为准！】"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which was made without a parent.
    ScrollBox1->setWidget(Image1);
    root->addWidget(ScrollBox1);
    vcl::connectHandlers(this);
    // Last, because it sizes Image1 and puts the first blank page into it.
    FormCreate();
}

TfrmPreviewZB_body::~TfrmPreviewZB_body() {
    freeRecording();
    if (frmPreviewZB_body == this) frmPreviewZB_body = nullptr;
}

void TfrmPreviewZB_body::freeRecording() {
    // The engine keeps no binding to a canvas that is gone.
    if (PreviewCanvas && LedgerPrint.Canvas == PreviewCanvas) BindLedgerPreview(nullptr, 0, 0);
    // The canvas goes before the picture it was made on. Both pointers are set to null, so a
    // second call, as from the destructor after FormClose, does nothing.
    delete PreviewCanvas;
    PreviewCanvas = nullptr;
    delete PreviewMetafile;
    PreviewMetafile = nullptr;
}

// Replaces the canvas and picture as a pair but leaves the engine unbound; BindPreviewCanvas must
// follow before the engine draws on the new canvas.
void TfrmPreviewZB_body::makeRecording() {
    freeRecording();
    PreviewMetafile = new QPicture;
    PreviewCanvas = new PictureCanvas(PreviewMetafile);
}

// Makes a recording if there is none, so the engine is not bound to a null canvas here.
void TfrmPreviewZB_body::BindPreviewCanvas() {
    if (!PreviewCanvas) makeRecording();
    BindLedgerPreview(PreviewCanvas, PreviewPageWidth, PreviewPageHeight);
}

void TfrmPreviewZB_body::FormCreate() {
    makeRecording();
    const LedgerPrintState& S = LedgerPrint;
    if (!PrinterInstalled(false)) {
        // Fixed page size in pixels for a machine without a printer, where there is nothing to
        // measure.
        PreviewPageWidth = 768;
        PreviewPageHeight = 1092;
    } else {
        // The printer page counted in "汉" cells of the ledger font, at screen resolution.
        QtPrinterDevice printer;
        PrintCanvas& pc = printer.Canvas();
        pc.SetFont(S.LedgerFontName, S.FontSize);
        // Integer division drops a part cell and the + 1 makes up for it. A page of 4700 units
        // with cells of 100 gives 47 + 1 = 48 columns, and at 16 screen pixels a cell the preview
        // is 768 wide. max(1, …) prevents a division by zero if a width is measured as 0.
        const int cols = printer.PageWidth() / std::max(1, pc.TextWidth("汉")) + 1;
        const int rows = printer.PageHeight() / std::max(1, pc.TextHeight("汉")) + 1;
        // The screen canvas needs the same font before it is measured, or the two cell sizes would
        // not correspond.
        PreviewCanvas->SetFont(S.LedgerFontName, S.FontSize);
        PreviewPageWidth = cols * PreviewCanvas->TextWidth("汉");
        PreviewPageHeight = rows * PreviewCanvas->TextHeight("汉");
    }
    image_ = QPixmap(PreviewPageWidth, PreviewPageHeight);
    image_.fill(Qt::white);
    // The label is exactly as large as the page, so the scroll area scrolls whenever its window is
    // smaller.
    Image1->setFixedSize(PreviewPageWidth, PreviewPageHeight);
    Image1->setPixmap(image_);
}

void TfrmPreviewZB_body::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on a restore from
    // minimised; they must not fit the window again.
    if (!event->spontaneous()) FormShow();
}

void TfrmPreviewZB_body::FormShow() { FitFormToScreen(this); }

void TfrmPreviewZB_body::closeEvent(QCloseEvent* event) {
    // The page closed by its ✕ ends the preview: a toolbar left alone would page through
    // nothing. The toolbar's close frees this window once its handler has returned.
    event->ignore();
    hide();
    // Without a toolbar the window is only hidden and stays alive.
    if (frmPreviewZB_top) frmPreviewZB_top->close();
}

// Tab on the page moves into the toolbar, where the buttons are. Returning true tells Qt that the
// focus change has been dealt with.
bool TfrmPreviewZB_body::focusNextPrevChild(bool next) {
    if (frmPreviewZB_top && frmPreviewZB_top->isVisible()) {
        vcl::tabIntoWindow(frmPreviewZB_top, next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmPreviewZB_body::keyPressEvent(QKeyEvent* event) {
    // Esc ends the whole preview through the toolbar's close; without a toolbar the key gets the
    // default handling.
    if (event->key() == Qt::Key_Escape && frmPreviewZB_top) {
        frmPreviewZB_top->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Expects numbers already clamped by the caller. It leaves the engine bound to a fresh recording,
// so the next page can be drawn at once.
void TfrmPreviewZB_body::DrawLedgerPreviewPage(int AccountNo, int PageNo) {
    if (!PreviewCanvas) makeRecording();
    // After printing the engine stands on the printer: back to the screen first.
    if (LedgerPrint.CurrentTarget != 1) BindPreviewCanvas();
    // Needed on each draw, because the canvas is replaced at the end of the previous one and the
    // new one has not been given the ledger font.
    PreviewCanvas->SetFont(LedgerPrint.LedgerFontName, LedgerPrint.FontSize);
    // The pixmap is reused, and the last page would show through without this.
    image_.fill(Qt::white);
    DrawLedgerPage(1, AccountNo, PageNo);
    // The recording has to be ended before the picture is played back below.
    PreviewCanvas->Finish();
    {
        // The braces end the painter before the pixmap is handed to the label.
        QPainter p(&image_);
        p.drawPicture(0, 0, *PreviewMetafile);
    }
    Image1->setPixmap(image_);
    // makeRecording frees the used canvas and with it the engine's binding, hence the bind right
    // after it.
    makeRecording();
    BindPreviewCanvas();
    // The first draw brings the window up; later ones leave its size and state alone.
    if (isHidden()) showMaximized();
}

// ----- TfrmPreviewZB_top ---------------------------------------------------------------------

TfrmPreviewZB_top::TfrmPreviewZB_top(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    frmPreviewZB_top = this;
    setObjectName(QStringLiteral("frmPreviewZB_top"));
    setWindowTitle(QStringLiteral("账簿打印预览"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    lblKmNO = kit::label(this, "lblKmNO", QString());
    lblKmNO->setAlignment(Qt::AlignCenter);
    lblKmNO->setMinimumWidth(180);
    btnFirstKm = kit::button(this, "btnFirstKm", QStringLiteral("首个"));
    btnPreKm = kit::button(this, "btnPreKm", QStringLiteral("上个"));
    btnNextKm = kit::button(this, "btnNextKm", QStringLiteral("下个"));
    btnLastKm = kit::button(this, "btnLastKm", QStringLiteral("末个"));
    lblPgNO = kit::label(this, "lblPgNO", QString());
    lblPgNO->setAlignment(Qt::AlignCenter);
    btnFirstPg = kit::button(this, "btnFirstPg", QStringLiteral("首页"));
    btnPrePg = kit::button(this, "btnPrePg", QStringLiteral("上页"));
    btnNextPg = kit::button(this, "btnNextPg", QStringLiteral("下页"));
    btnLastPg = kit::button(this, "btnLastPg", QStringLiteral("末页"));
    btnPrn_1Km1Pg = kit::button(this, "btnPrn_1Km1Pg", QStringLiteral("打印当前科目当前页"));
    btnPrn_1KmPgs = kit::button(this, "btnPrn_1KmPgs", QStringLiteral("打印当前科目全部页"));
    btnPrn_Kms = kit::button(this, "btnPrn_Kms", QStringLiteral("打印全部科目全部页"));
    // Columns 0 to 3 hold the account and page controls; column 4 holds the print buttons, the
    // first of them two rows high.
    grid->addWidget(lblKmNO, 0, 0, 1, 4);
    grid->addWidget(btnFirstKm, 1, 0);
    grid->addWidget(btnPreKm, 1, 1);
    grid->addWidget(btnNextKm, 1, 2);
    grid->addWidget(btnLastKm, 1, 3);
    grid->addWidget(lblPgNO, 2, 0, 1, 4);
    grid->addWidget(btnFirstPg, 3, 0);
    grid->addWidget(btnPrePg, 3, 1);
    grid->addWidget(btnNextPg, 3, 2);
    grid->addWidget(btnLastPg, 3, 3);
    grid->addWidget(btnPrn_1Km1Pg, 0, 4, 2, 1);
    grid->addWidget(btnPrn_1KmPgs, 2, 4);
    grid->addWidget(btnPrn_Kms, 3, 4);
    vcl::connectHandlers(this);
    // FormCreate: the tool window keeps its own size (not scaled by pixels per inch).
    FitFormToScreen(this);
    // 313 by 96 is the least size; a larger hint, say from a wider font, wins.
    resize(sizeHint().expandedTo(QSize(313, 96)));
}

TfrmPreviewZB_top::~TfrmPreviewZB_top() {
    if (frmPreviewZB_top == this) frmPreviewZB_top = nullptr;
}

void TfrmPreviewZB_top::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmPreviewZB_top::FormShow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide starting at 0, a
    // frame of 320 goes to 1919 + 1 - 320 = 1600, flush with the right edge and a third of the way
    // down.
    move(area.right() + 1 - frameGeometry().width(), area.top() + area.height() / 3);
}

// The ✕, Esc and the page window's own close come together here, so the clean-up is written once.
void TfrmPreviewZB_top::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    FormClose();
}

void TfrmPreviewZB_top::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmPreviewZB_top::FormClose() {
    // The page window may be the one closing (its ✕ or Esc): it goes when its event is done.
    if (TfrmPreviewZB_body* body = frmPreviewZB_body) {
        // Cleared first, so nothing reaches the closing window through it. The recording is freed
        // now and not with the delayed deletion, which takes the engine off the canvas before the
        // ledger data is closed.
        frmPreviewZB_body = nullptr;
        body->freeRecording();
        body->hide();
        body->deleteLater();
    }
    CloseLedgerPrintData();
}

void TfrmPreviewZB_top::ShowPreviewAccountNo() {
    lblKmNO->setText(
        QStringLiteral("科目：第%1个，共%2个").arg(PreviewAccountNo).arg(PreviewAccountCount));
}

void TfrmPreviewZB_top::ShowPreviewLedgerPageNo() {
    lblPgNO->setText(
        QStringLiteral("当前科目的页码：%1/%2").arg(PreviewPageNo).arg(PreviewPageCount));
}

void TfrmPreviewZB_top::goToAccount(int accountNo) {
    // clamp needs its upper bound to be no less than the lower, so a count of 0 is raised to 1.
    PreviewAccountNo = std::clamp(accountNo, 1, std::max(1, PreviewAccountCount));
    PreviewPageNo = 1;
    ShowPreviewAccountNo();
    if (frmPreviewZB_body) frmPreviewZB_body->DrawLedgerPreviewPage(PreviewAccountNo, 1);
    // The page count belongs to the account just drawn and is read from the engine only after the
    // draw; that is why the page label is written last.
    PreviewPageCount = LedgerPrint.PageCount;
    ShowPreviewLedgerPageNo();
}

// Stays within the current account, whose page count is already known, so the label can be set
// before the draw.
void TfrmPreviewZB_top::goToPage(int pageNo) {
    PreviewPageNo = std::clamp(pageNo, 1, std::max(1, PreviewPageCount));
    ShowPreviewLedgerPageNo();
    if (frmPreviewZB_body)
        frmPreviewZB_body->DrawLedgerPreviewPage(PreviewAccountNo, PreviewPageNo);
}

void TfrmPreviewZB_top::btnFirstKmClick() {
    // The tests in these handlers save a redraw when the position would not change.
    if (PreviewAccountNo != 1) goToAccount(1);
}

void TfrmPreviewZB_top::btnPreKmClick() {
    if (PreviewAccountNo != 1) goToAccount(PreviewAccountNo - 1);
}

void TfrmPreviewZB_top::btnNextKmClick() {
    // With a count of 0 the test passes, but goToAccount(2) clamps back to 1 and merely redraws.
    // The next-page handler behaves the same way.
    if (PreviewAccountNo != PreviewAccountCount) goToAccount(PreviewAccountNo + 1);
}

void TfrmPreviewZB_top::btnLastKmClick() {
    if (PreviewAccountNo != PreviewAccountCount) goToAccount(PreviewAccountCount);
}

void TfrmPreviewZB_top::btnFirstPgClick() {
    if (PreviewPageNo != 1) goToPage(1);
}

void TfrmPreviewZB_top::btnPrePgClick() {
    if (PreviewPageNo != 1) goToPage(PreviewPageNo - 1);
}

void TfrmPreviewZB_top::btnNextPgClick() {
    if (PreviewPageNo != PreviewPageCount) goToPage(PreviewPageNo + 1);
}

void TfrmPreviewZB_top::btnLastPgClick() {
    if (PreviewPageNo != PreviewPageCount) goToPage(PreviewPageCount);
}

// Shared by the three print buttons: without a printer it tells the user, and the caller then does
// nothing.
bool TfrmPreviewZB_top::printerReady() {
    if (PrinterInstalled(false)) return true;
    ShowMsg(NoPrinterText);
    return false;
}

void TfrmPreviewZB_top::btnPrn_1Km1PgClick() {
    // Target 2 is the printer. This leaves the engine off the screen, which DrawLedgerPreviewPage
    // notices through CurrentTarget on the next page turn.
    if (printerReady()) DrawLedgerPage(2, PreviewAccountNo, PreviewPageNo);
}

void TfrmPreviewZB_top::btnPrn_1KmPgsClick() {
    // Takes the account from the preview but not the page, so it does not matter which page is
    // showing.
    if (printerReady()) PrintLedgerPages(2, PreviewAccountNo);
}

void TfrmPreviewZB_top::btnPrn_KmsClick() {
    if (printerReady()) PrintAllLedgers(2);
}
