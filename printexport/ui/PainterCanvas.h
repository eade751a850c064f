#pragma once
// The print canvas over Qt's painter, for every print engine of this subsystem:
//   PainterCanvas   measures and draws on one paint device (fonts by their design names,
//                   mapped as every window maps them; text placed by its top);
//   PictureCanvas   records a preview page into a QPicture, played into the preview's
//                   image when the page is complete;
//   QtPrinterDevice the program's one printer (prn::printer()) as the engines see it: on
//                   a paper printer every document is a job of its own; on "PDF 文件" a run
//                   is one file of all its pages, written as "<file>.part" beside its
//                   final name, renamed into place when the run ends complete and named
//                   to the user then. Its canvas measures on the printer as it is now:
//                   it is made anew when the printer or its resolution changed since it
//                   was made (never during a run), so an engine that binds the canvas
//                   for every printed page lays the page out for the printer that
//                   prints it.
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "printexport/PrinterDevice.h"

class QPaintDevice;

class PainterCanvas : public PrintCanvas {
public:
    explicit PainterCanvas(QPaintDevice* device);
    ~PainterCanvas() override;

    void SetFont(const std::string& name, int pointSize) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPen(PenStyle style, PrintColour colour, int width) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FillRect(int left, int top, int right, int bottom, PrintColour colour) override;
    void BeginDoc() override {}
    void EndDoc() override {}

    QPainter& painter() { return painter_; }

protected:
    // Starts painting on the device with the font and pen in force.
    bool beginPainting();
    void endPainting();

    // A font with its metrics and the widths measured in it: an engine measures the same
    // texts (captions, "汉", names) on every page.
    struct Font {
        QFont font;
        QFontMetrics metrics;
        std::unordered_map<std::string, int> widths;
    };
    Font& font(const std::string& name, int pointSize);

    QPaintDevice* device_;
    QPainter painter_;
    Font* current_ = nullptr;
    const Font* painting_ = nullptr;  // the font the painter has
    QPen pen_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
};

class PictureCanvas : public PainterCanvas {
public:
    explicit PictureCanvas(QPicture* picture);
    // Completes the recording (the picture can then be played).
    void Finish() { endPainting(); }
};

class QtPrinterDevice : public PrinterDevice {
public:
    QtPrinterDevice();
    ~QtPrinterDevice() override;
    PrintCanvas& Canvas() override;
    int PageWidth() override;
    int PageHeight() override;
    int MmToDeviceUnits(bool vertical, double mm) override;
    bool IsPdf() override;
    bool BeginRun(const std::string& stem) override;
    bool EndRun(bool complete) override;

    // The file of the run in progress or last ended (PDF runs); empty otherwise.
    const QString& runFile() const { return final_; }

private:
    class Canvas_;
    // The canvas for the printer as it is now (made anew when it changed, outside a run).
    Canvas_& current();
    std::unique_ptr<Canvas_> canvas_;
    QString madeFor_;  // the printer and resolution the canvas measures on
    bool inRun_ = false;
    QString final_, part_;
};

// The program's printer device, installed for the print engines (ThePrinter()).
void InstallQtPrinterDevice();
