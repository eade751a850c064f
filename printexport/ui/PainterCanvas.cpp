/*
 * Draws and measures for the print engines through a QPainter on one paint device. Measuring works
 * at any time from cached font metrics, while drawing calls do nothing until beginPainting() has
 * succeeded; a font or pen chosen earlier is kept and handed over then. On the printer, BeginRun()
 * picks the canvas and the part file, BeginDoc() and EndDoc() bracket each document, and EndRun()
 * closes the painter before it touches the file.
 */
#include "printexport/ui/PainterCanvas.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrinter>
#include <algorithm>

#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Fonts.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QColor colour(PrintColour c) { return QColor(c.r, c.g, c.b); }
}  // namespace

PainterCanvas::PainterCanvas(QPaintDevice* device) : device_(device), pen_(Qt::black) {
    // Leaves current_ set from the start, so measuring and beginPainting() can use it without a
    // null check.
    SetFont("宋体", 9);
}

// The device is not owned and must outlive the canvas, as an active painter is ended on it here.
PainterCanvas::~PainterCanvas() { endPainting(); }

bool PainterCanvas::beginPainting() {
    if (painter_.isActive()) return true;
    if (!painter_.begin(device_)) return false;
    // QPainter::begin() resets the painter's state, so font and pen are applied again after each
    // start.
    painter_.setFont(current_->font);
    painting_ = current_;
    painter_.setPen(pen_);
    return true;
}

void PainterCanvas::endPainting() {
    if (painter_.isActive()) painter_.end();
    painting_ = nullptr;
}

// The map holds each Font by pointer, so current_ and painting_ stay valid as fonts are added. The
// key keeps the size asked for, while the font gets at least 1 point: 0 still yields a usable
// font.
PainterCanvas::Font& PainterCanvas::font(const std::string& name, int pointSize) {
    std::unique_ptr<Font>& f = fonts_[{name, pointSize}];
    if (!f) {
        QFont qf(vcl::mapFontName(q(name)));
        qf.setPointSize(std::max(1, pointSize));
        f.reset(new Font{qf, QFontMetrics(qf, device_), {}});
    }
    return *f;
}

void PainterCanvas::SetFont(const std::string& name, int pointSize) {
    current_ = &font(name, pointSize);
}

int PainterCanvas::TextWidth(const std::string& text) {
    // A text new to this font goes in as 0 and is then measured; a repeat returns the stored
    // width.
    auto [at, fresh] = current_->widths.try_emplace(text, 0);
    if (fresh) at->second = current_->metrics.horizontalAdvance(q(text));
    return at->second;
}

int PainterCanvas::TextHeight(const std::string&) { return current_->metrics.height(); }

void PainterCanvas::TextOut(int x, int y, const std::string& text) {
    if (text.empty() || !painter_.isActive()) return;
    // SetFont() only moves current_, so the painter changes font here, when a text is really drawn
    // in another one.
    if (painting_ != current_) {
        painter_.setFont(current_->font);
        painting_ = current_;
    }
    // drawText() places the baseline, so the ascent is added to the top: y 100 with ascent 12
    // draws at 112.
    painter_.drawText(x, y + current_->metrics.ascent(), q(text));
}

void PainterCanvas::SetPen(PenStyle style, PrintColour c, int width) {
    pen_ = QPen(colour(c), width, style == PenStyle::DashDot ? Qt::DashDotLine : Qt::SolidLine);
    if (painter_.isActive()) painter_.setPen(pen_);
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::FillRect(int left, int top, int right, int bottom, PrintColour c) {
    // Right and bottom are exclusive: 10 to 30 fills 20 units, 10 to 29.
    if (painter_.isActive())
        painter_.fillRect(QRect(left, top, right - left, bottom - top), colour(c));
}

PictureCanvas::PictureCanvas(QPicture* picture) : PainterCanvas(picture) { beginPainting(); }

// ----- The printer ---------------------------------------------------------------------------

// Documents on the program's printer: a paper printer's document is a job (the painter
// begins and ends with it); a PDF run's documents are the pages of one file.
class QtPrinterDevice::Canvas_ : public PainterCanvas {
public:
    Canvas_() : PainterCanvas(&prn::printer()) {}
    bool pdf = false;
    bool failed = false;
    void BeginDoc() override {
        // A failed start holds for the rest of the run; BeginRun() clears it.
        if (failed) return;
        // Three PDF documents give one begin and two new pages, because EndDoc() leaves the PDF
        // painter open.
        if (pdf && painter_.isActive()) {
            prn::printer().newPage();
            return;
        }
        if (!beginPainting()) failed = true;
    }
    void EndDoc() override {
        if (!pdf) endPainting();
    }
    void endRun() { endPainting(); }
};

namespace {
// What a canvas's measurements depend on: the printer (the PDF printer or a named one)
// and its resolution.
QString printerSignature() {
    QPrinter& p = prn::printer();
    return prn::currentPrinterName() + QLatin1Char('@') + QString::number(p.resolution());
}
}  // namespace

QtPrinterDevice::QtPrinterDevice() = default;
// Defined here, where Canvas_ is complete, as unique_ptr needs that to delete it.
QtPrinterDevice::~QtPrinterDevice() = default;

QtPrinterDevice::Canvas_& QtPrinterDevice::current() {
    // Replacing the canvas during a run would end its painter in the middle of the job.
    if (inRun_ && canvas_) return *canvas_;
    const QString now = printerSignature();
    if (!canvas_ || now != madeFor_) {
        // This destroys the old canvas, so a reference taken from Canvas() earlier must be fetched
        // again.
        canvas_ = std::make_unique<Canvas_>();
        madeFor_ = now;
    }
    return *canvas_;
}

PrintCanvas& QtPrinterDevice::Canvas() { return current(); }

int QtPrinterDevice::PageWidth() {
    QPrinter& p = prn::printer();
    return p.pageLayout().paintRectPixels(p.resolution()).width();
}

int QtPrinterDevice::PageHeight() {
    QPrinter& p = prn::printer();
    return p.pageLayout().paintRectPixels(p.resolution()).height();
}

int QtPrinterDevice::MmToDeviceUnits(bool vertical, double mm) {
    // Without the leading :: the method would call itself endlessly.
    return ::MmToDeviceUnits(vertical, mm);
}

bool QtPrinterDevice::IsPdf() { return prn::isPdfPrinter(); }

bool QtPrinterDevice::BeginRun(const std::string& stem) {
    // Fetched before inRun_ is set, so a changed printer still gets a new canvas.
    Canvas_& canvas = current();
    inRun_ = true;
    canvas.pdf = prn::isPdfPrinter();
    canvas.failed = false;
    final_.clear();
    part_.clear();
    if (!canvas.pdf) return true;
    final_ = prn::pdfFileFor(q(stem));
    part_ = final_ + QStringLiteral(".part");
    if (!QDir().mkpath(QFileInfo(final_).absolutePath())) {
        inRun_ = false;
        ShowMsg("无法写入PDF文件的文件夹：" + QFileInfo(final_).absolutePath().toStdString());
        return false;
    }
    // A leftover part file would make EndRun() take an old run's output for this one's.
    QFile::remove(part_);
    prn::printer().setOutputFileName(part_);
    return true;
}

bool QtPrinterDevice::EndRun(bool complete) {
    Canvas_& canvas = current();
    inRun_ = false;
    // Ending the painter finishes the PDF, so it comes before the file is checked or renamed.
    canvas.endRun();
    if (!canvas.pdf) return !canvas.failed;
    QPrinter& p = prn::printer();
    // The printer keeps no file name between runs (a paper printer chosen later must not
    // print into it); its page layout stays as the settings made it.
    const QPageLayout layout = p.pageLayout();
    p.setOutputFileName(QString());
    // Clearing the file name switches QPrinter to its native format, so PDF is set again.
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageLayout(layout);
    bool ok = !canvas.failed && QFile::exists(part_);
    if (ok && complete) {
        // QFile::rename() does not overwrite, so the old file goes first, and only once the new
        // one exists.
        if (QFile::exists(final_) && !QFile::remove(final_)) ok = false;
        if (ok && !QFile::rename(part_, final_)) ok = false;
    }
    if (!ok || !complete) QFile::remove(part_);
    if (!ok) ShowMsg("无法写入PDF文件：" + final_.toStdString());
    // A run to "PDF 文件" shows nothing on paper: the user is told where it went.
    else if (complete)
        ShowMsg(PdfWrittenMessage(final_.toStdString()));
    return ok;
}

void InstallQtPrinterDevice() {
    // One device for the program's run, like the printer it stands for.
    static QtPrinterDevice* device = new QtPrinterDevice;
    SetPrinterDevice([] { return device; });
}
