/*
 * Turns drawing calls into a list of Op records that can be searched or played onto another
 * canvas. Setters also keep the current font size and pen, and later text and line records copy
 * them, so a record can be read without walking back to the setter. Measuring records nothing and
 * depends on the last SetFont.
 */
#include "printexport/PrintCanvas.h"

#include <utility>

namespace {

// Half-width (ASCII) and full-width characters of a text.
std::pair<int, int> widths(const std::string& text) {
    // Steps through UTF-8 by lead byte, so a three-byte character counts once: "A汉" is four bytes
    // and gives {1, 1}.
    int half = 0, full = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++half;
            i += 1;
        } else {
            ++full;
            i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        }
    }
    return {half, full};
}

}  // namespace

RecordingCanvas::RecordingCanvas(int hanWidth, int hanHeight) : hanW_(hanWidth), hanH_(hanHeight) {}

// With a null pointer the fixed 12 x 16 metrics apply, since measuring tests measure_ first.
RecordingCanvas::RecordingCanvas(PrintCanvas* measureWith)
    : measure_(measureWith), hanW_(12), hanH_(16) {}

void RecordingCanvas::SetFont(const std::string& name, int pointSize) {
    fontName_ = name;
    fontSize_ = pointSize;
    // The measuring canvas must get the same font, or its widths would belong to another size.
    if (measure_) measure_->SetFont(name, pointSize);
    ops_.push_back({.kind = Kind::Font, .text = name, .size = pointSize});
}

int RecordingCanvas::TextWidth(const std::string& text) {
    if (measure_) return measure_->TextWidth(text);
    // One "汉" at this size, a half-width character half of it.
    const int han = hanW_ * fontSize_ / 9;
    const auto [half, full] = widths(text);
    // Both divisions truncate: with hanW_ 12 at 10 points, han is 120 / 9 = 13 and a half-width
    // character 6, so "A汉" measures 19.
    return full * han + half * (han / 2);
}

int RecordingCanvas::TextHeight(const std::string& text) {
    if (measure_) return measure_->TextHeight(text);
    return hanH_ * fontSize_ / 9;
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
    ops_.push_back({.kind = Kind::Text, .x1 = x, .y1 = y, .text = text, .size = fontSize_});
}

void RecordingCanvas::SetPen(PenStyle style, PrintColour colour, int width) {
    pen_ = style;
    penColour_ = colour;
    ops_.push_back({.kind = Kind::Pen, .x1 = width, .pen = style, .colour = colour});
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2) {
    // The pen width is not copied here; it stays in the preceding Pen record.
    ops_.push_back({.kind = Kind::Line,
                    .x1 = x1,
                    .y1 = y1,
                    .x2 = x2,
                    .y2 = y2,
                    .pen = pen_,
                    .colour = penColour_});
}

void RecordingCanvas::FillRect(int left, int top, int right, int bottom, PrintColour colour) {
    ops_.push_back(
        {.kind = Kind::Fill, .x1 = left, .y1 = top, .x2 = right, .y2 = bottom, .colour = colour});
}

void RecordingCanvas::BeginDoc() { ops_.push_back({.kind = Kind::BeginDoc}); }
void RecordingCanvas::EndDoc() { ops_.push_back({.kind = Kind::EndDoc}); }

// Text size and line pen reach the target only through Font and Pen records, so order matters.
// Target must not be this canvas, as its calls would grow ops_ during the loop.
void RecordingCanvas::Replay(PrintCanvas& target) const {
    for (const Op& op : ops_) {
        switch (op.kind) {
            case Kind::Font:
                target.SetFont(op.text, op.size);
                break;
            case Kind::Text:
                target.TextOut(op.x1, op.y1, op.text);
                break;
            case Kind::Pen:
                target.SetPen(op.pen, op.colour, op.x1);
                break;
            case Kind::Line:
                target.Line(op.x1, op.y1, op.x2, op.y2);
                break;
            case Kind::Fill:
                target.FillRect(op.x1, op.y1, op.x2, op.y2, op.colour);
                break;
            case Kind::BeginDoc:
                target.BeginDoc();
                break;
            case Kind::EndDoc:
                target.EndDoc();
                break;
        }
    }
}

// The pointers lead into ops_, so further recording or Clear can invalidate them.
std::vector<const RecordingCanvas::Op*> RecordingCanvas::Texts() const {
    std::vector<const Op*> out;
    for (const Op& op : ops_)
        if (op.kind == Kind::Text) out.push_back(&op);
    return out;
}

// Returns the first exact match, or null; the pointer lasts no longer than those from Texts.
const RecordingCanvas::Op* RecordingCanvas::FindText(const std::string& text) const {
    for (const Op& op : ops_)
        if (op.kind == Kind::Text && op.text == text) return &op;
    return nullptr;
}

int RecordingCanvas::Count(Kind kind) const {
    int n = 0;
    for (const Op& op : ops_) n += op.kind == kind;
    return n;
}
