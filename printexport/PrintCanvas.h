#pragma once
// What a print engine draws on: a font by its design name and point size, text measured
// and written with its top-left corner given, lines under a pen, filled rectangles, and
// documents begun and ended. Positions and sizes are device units of the target (printer
// dots, preview pixels). The engines see nothing else of the painter, so they run
// unchanged on paper, into a PDF file, into a preview picture and into a recording.
//
// RecordingCanvas keeps every call so it can be read back by tests and replayed onto
// another canvas. Its metrics are either fixed (a full-width character of HanWidth x
// HanHeight at 9 points, scaled with the point size; a half-width character half as
// wide) or those of another canvas it measures with.
#include <string>
#include <vector>

struct PrintColour {
    int r = 0, g = 0, b = 0;
    bool operator==(const PrintColour&) const = default;
};
inline constexpr PrintColour kPrintBlack{0, 0, 0};
inline constexpr PrintColour kPrintWhite{255, 255, 255};

enum class PenStyle { Solid, DashDot };

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void SetFont(const std::string& name, int pointSize) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    // Text with its top at Y.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual void SetPen(PenStyle style, PrintColour colour, int width) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(int left, int top, int right, int bottom, PrintColour colour) = 0;
    // One printed document (on a paper printer one job); a preview ignores them.
    virtual void BeginDoc() = 0;
    virtual void EndDoc() = 0;
};

class RecordingCanvas : public PrintCanvas {
public:
    enum class Kind { Font, Text, Pen, Line, Fill, BeginDoc, EndDoc };
    struct Op {
        Kind kind;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text: x1, y1; pen: x1 is the width
        std::string text{};                  // text, or the font's name
        int size = 0;                        // the font size in force (text and font)
        PenStyle pen = PenStyle::Solid;      // the pen in force (lines)
        PrintColour colour{};                // pen or fill colour
    };

    // Fixed metrics.
    explicit RecordingCanvas(int hanWidth = 12, int hanHeight = 16);
    // Metrics of another canvas (its font follows this one's).
    explicit RecordingCanvas(PrintCanvas* measureWith);
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    void SetFont(const std::string& name, int pointSize) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPen(PenStyle style, PrintColour colour, int width) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FillRect(int left, int top, int right, int bottom, PrintColour colour) override;
    void BeginDoc() override;
    void EndDoc() override;

    const std::vector<Op>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }
    // Every call again, in order, on Target.
    void Replay(PrintCanvas& target) const;

    // Read-back helpers for tests and checks.
    std::vector<const Op*> Texts() const;
    const Op* FindText(const std::string& text) const;
    int Count(Kind kind) const;

private:
    std::vector<Op> ops_;
    PrintCanvas* measure_ = nullptr;
    int hanW_, hanH_;
    std::string fontName_;
    int fontSize_ = 9;
    PenStyle pen_ = PenStyle::Solid;
    PrintColour penColour_{};
};
