/*
 * Wraps one lazily built QPrinter that the whole program shares; its own page layout holds the
 * paper and orientation, while State adds the PDF folder and the printer list set by tests. The
 * PDF printer is handled as one more name in the list and told from real printers by the output
 * format alone. Selections and settings change the shared object and last until the next change.
 * Choose the printer before beginPdfRun, which sets a file name only while the format is PDF.
 */
#include "platform/print/Printer.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <optional>

namespace prn {

const char* const PdfPrinterName = "PDF 文件";

namespace {

struct State {
    QPrinter* printer = nullptr;
    QString folder;
    // Unset means the system is asked; a set but empty list means that no printer is installed.
    std::optional<QStringList> systemOverride;
    bool withPdf = true;
};

State& state() {
    static State s;
    return s;
}

QStringList systemPrinters() {
    if (state().systemOverride) return *state().systemOverride;
    return QPrinterInfo::availablePrinterNames();
}

}  // namespace

// The application object must exist before the first call, because QPrinter needs it. With no
// system printer the format becomes PDF, so callers get a working object either way.
QPrinter& printer() {
    State& s = state();
    if (!s.printer) {
        s.printer = new QPrinter(QPrinter::HighResolution);
        const QStringList sys = systemPrinters();
        if (sys.isEmpty()) {
            s.printer->setOutputFormat(QPrinter::PdfFormat);
        } else {
            // The default can be empty, or missing from a list set by a test: with the list {"A"}
            // and the default "B", "A" is taken.
            const QString def = QPrinterInfo::defaultPrinterName();
            s.printer->setPrinterName(sys.contains(def) ? def : sys.first());
        }
        // Set after the printer is chosen, since choosing one can bring its own page layout.
        s.printer->setPageSize(QPageSize(QPageSize::A4));
        s.printer->setPageOrientation(QPageLayout::Portrait);
    }
    return *s.printer;
}

QStringList printerNames() {
    QStringList names = systemPrinters();
    if (state().withPdf) names << QString::fromUtf8(PdfPrinterName);
    return names;
}

bool isPdfPrinter() { return printer().outputFormat() == QPrinter::PdfFormat; }

// For PDF this gives the listed name rather than QPrinter's own, so the result can be looked up in
// printerNames and passed back to selectPrinter.
QString currentPrinterName() {
    if (isPdfPrinter()) return QString::fromUtf8(PdfPrinterName);
    return printer().printerName();
}

// An unlisted name is refused before anything is changed, so false means the current printer
// stays.
bool selectPrinter(const QString& name) {
    if (!printerNames().contains(name)) return false;
    QPrinter& p = printer();
    // Size and orientation are read before the switch, because changing the output format or the
    // printer name can replace the page layout they come from.
    const QPageSize size = p.pageLayout().pageSize();
    const auto orient = p.pageLayout().orientation();
    if (name == QString::fromUtf8(PdfPrinterName)) {
        p.setOutputFormat(QPrinter::PdfFormat);
    } else {
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(name);
    }
    // The program's settings survive a change of printer, as a device mode did.
    p.setPageSize(size);
    p.setPageOrientation(orient);
    return true;
}

// ISO and JIS B sizes share one number here, while setPaperCode writes the JIS size. Sizes without
// a case give their Windows paper number, as Letter gives 1, which the default branch of
// setPaperCode turns back into a size.
int paperCode() {
    const QPageSize size = printer().pageLayout().pageSize();
    if (size.id() == QPageSize::Custom) return PaperUser;
    switch (size.id()) {
        case QPageSize::A3:
            return PaperA3;
        case QPageSize::A4:
            return PaperA4;
        case QPageSize::A5:
            return PaperA5;
        case QPageSize::B4:
            return PaperB4;
        case QPageSize::B5:
            return PaperB5;
        case QPageSize::JisB4:
            return PaperB4;
        case QPageSize::JisB5:
            return PaperB5;
        default:
            return size.windowsId();
    }
}

void setPaperCode(int code) {
    QPageSize::PageSizeId id;
    switch (code) {
        case PaperA3:
            id = QPageSize::A3;
            break;
        case PaperA4:
            id = QPageSize::A4;
            break;
        case PaperA5:
            id = QPageSize::A5;
            break;
        // The settings' B4 and B5 are the JIS sizes (257 x 364, 182 x 257 mm).
        case PaperB4:
            id = QPageSize::JisB4;
            break;
        case PaperB5:
            id = QPageSize::JisB5;
            break;
        default:
            id = QPageSize::id(code);
            break;
    }
    // Unknown numbers come back as Custom and leave the paper alone. So does PaperUser (256),
    // which carries no dimensions; those come in through setCustomPaper.
    if (id == QPageSize::Custom) return;
    printer().setPageSize(QPageSize(id));
}

void setCustomPaper(int lengthTenthMm, int widthTenthMm) {
    if (lengthTenthMm <= 0 || widthTenthMm <= 0) return;
    // QSizeF takes the width first, so the arguments swap places: length 2100 and width 1000
    // become 100.0 x 210.0 mm.
    const QSizeF mm(widthTenthMm / 10.0, lengthTenthMm / 10.0);
    printer().setPageSize(
        QPageSize(mm, QPageSize::Millimeter, QStringLiteral("自定义"), QPageSize::ExactMatch));
}

int orientationCode() {
    return printer().pageLayout().orientation() == QPageLayout::Landscape ? OrientLandscape
                                                                          : OrientPortrait;
}

void setOrientationCode(int code) {
    if (code == OrientPortrait)
        printer().setPageOrientation(QPageLayout::Portrait);
    else if (code == OrientLandscape)
        printer().setPageOrientation(QPageLayout::Landscape);
}

int dpiX() { return printer().resolution(); }
int dpiY() { return printer().resolution(); }
void setResolution(int dpi) { printer().setResolution(dpi); }

QSize physicalPageSize() {
    const QRectF r = printer().paperRect(QPrinter::DevicePixel);
    return QSize(qRound(r.width()), qRound(r.height()));
}

// The margins come in the layout's units, are turned into inches and then multiplied by the
// resolution: 18 points are 0.25 inch, or 150 units at 600 dpi.
QPoint printableOffset() {
    const QPageLayout layout = printer().pageLayout();
    const QMarginsF m = layout.minimumMargins();
    double factor = 1.0;  // layout units to inches
    switch (layout.units()) {
        case QPageLayout::Millimeter:
            factor = 1 / 25.4;
            break;
        case QPageLayout::Point:
            factor = 1 / 72.0;
            break;
        case QPageLayout::Inch:
            factor = 1.0;
            break;
        case QPageLayout::Pica:
            factor = 1 / 6.0;
            break;
        case QPageLayout::Didot:
            // A Didot point is taken as 0.376065 mm, and a Cicero below as twelve of them, 4.51278
            // mm.
            factor = 0.376065 / 25.4;
            break;
        case QPageLayout::Cicero:
            factor = 4.51278 / 25.4;
            break;
    }
    return QPoint(qRound(m.left() * factor * dpiX()), qRound(m.top() * factor * dpiY()));
}

// The fallback is worked out on each call and not stored, so the folder in State stays empty until
// setPdfFolder is called.
QString pdfFolder() {
    if (state().folder.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::homePath();
        return QDir(docs).filePath(QString());
    }
    return state().folder;
}

void setPdfFolder(const QString& folder) { state().folder = folder; }

QString pdfFileFor(const QString& stem) {
    QString name = stem.trimmed();
    // Without separators the stem is a single path component. This also matters for a leading
    // slash, since QDir::filePath returns an absolute name unchanged: "/etc/x" becomes "_etc_x".
    for (QChar& c : name)
        if (c == QChar('/') || c == QChar('\\') || c == QChar(':') || c.unicode() < 32)
            c = QChar('_');
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("print");
    return QDir(pdfFolder()).filePath(name + QStringLiteral(".pdf"));
}

// Call it before painting starts, for each run: the printer keeps its last file name, so a run
// without this call would write to the previous run's file.
void beginPdfRun(const QString& stem) {
    if (isPdfPrinter()) printer().setOutputFileName(pdfFileFor(stem));
}

void overrideSystemPrinters(const QStringList& names, bool withPdf) {
    state().systemOverride = names;
    state().withPdf = withPdf;
    // Comes after the list is stored, because isPdfPrinter may build the printer and must then see
    // the new list. A native printer is switched to PDF when no installed name is left.
    if (names.isEmpty() && isPdfPrinter() == false) printer().setOutputFormat(QPrinter::PdfFormat);
}

// Only the list goes back to the system's; the printer object keeps its current selection and
// settings.
void clearSystemPrintersOverride() {
    state().systemOverride.reset();
    state().withPdf = true;
}

}  // namespace prn
