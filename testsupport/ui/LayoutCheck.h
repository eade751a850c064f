#pragma once
// Whether a shown window keeps its texts whole, as a user at that screen would see it:
// every visible label, push button, check box, radio button and group title has room for
// its text in its own font (a button's bevel, a check box's indicator and the label's
// margins left out of the room), no such text runs into a visible sibling, under a control
// that hides it (an edit, a list, a progress bar) or past the edge of the panel that holds
// it, no two such boxes the user types in or reads lie over each other, a read-only text (a help
// text) wraps rather than scrolling sideways (unless the window gave it a horizontal scroll bar:
// kit::scrollSideways) and, without a vertical scroll bar, shows all of its lines, the texts a grid
// draws into its heading rows and fixed columns (and into every cell of a grid whose columns grow
// to their texts) reach no further than their cells, no control reaches past the window's edge or,
// on a scrolling window, past its view sideways, and the window itself lies inside the screen's
// available area. A message box lies on the screen, centred on the window that asked for it.
//
// It measures; it knows nothing of any window. Each offender names the window, the control
// (its component name, or its class and text when it has none) and the sizes involved, so
// that a failing test says what to widen.
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <string>
#include <vector>

class QWidget;

// Set to true on a string grid whose columns the window grows to their widest text: its
// data cells are then held to their texts too.
inline constexpr const char* kGridSizedByTextProperty = "sizedByText";

struct LayoutOffender {
    QString window;   // the window's component name (its class name when it has none)
    QString control;  // the control's component name, or class and text
    QString fault;    // what is wrong, with the sizes
};

// The names offenders carry: a control's component name (its class and shown text when it has
// none), a window's component name (its class when it has none).
QString OffenderControlName(const QWidget* control);
QString OffenderWindowName(const QWidget* window);

// The offenders among the controls of a shown window (child windows excluded).
std::vector<LayoutOffender> CheckLayout(QWidget* window);

// Whether the named controls of a shown window are seen whole: each shown, lying inside what
// holds it and inside the window, none overlapping another (compared where they lie in the
// window, whatever panel holds each), a text with room for itself and a field with room for as
// many digits as it takes (its maximum length), in its font, the cursor after them included: a
// field narrower scrolls its figure, and the user reads a part of it.
std::vector<LayoutOffender> CheckShownWhole(QWidget* window, const std::vector<QWidget*>& controls);

// The window's frame against the available area of the screen it is on; empty when it lies
// inside.
std::vector<LayoutOffender> CheckOnScreen(QWidget* window);

// A shown message box against the screen and against the window that asked for it (none:
// the screen alone).
std::vector<LayoutOffender> CheckMessageBoxPlace(QWidget* box, QWidget* asker);

// A text a string grid drew, as a reader sees it: the cell it stands in, and where its ink
// lies in the grid's viewport (the cell's rectangle is the grid's cellRect).
struct GridTextDrawn {
    int col = -1;
    int row = -1;
    QString text;
    QRectF ink;
};

// Every text the shown grid draws into its viewport, in drawing order.
std::vector<GridTextDrawn> TextsDrawnInGrid(QWidget* grid);

// One line per offender: "window / control: fault".
std::string DescribeOffenders(const std::vector<LayoutOffender>& offenders);
