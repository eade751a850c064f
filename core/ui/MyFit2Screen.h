#pragma once
// Screen fitting: windows are designed for 1024 x 768; cw.ini [Screen] says whether
// and how far to enlarge them on a larger screen and how to change the controls'
// fonts. The factors are computed once (LoadScreenSettings) and applied to each
// window as it is created (FitFormToScreen), to string grids (FitGridToScreen) and
// again to the main window after the settings change (RefitForm). Windows are never
// made smaller than designed.
//
// Fitting scales a window as a whole: its size and size limits, every control placed
// at a fixed position, the fonts (the window's own font too, so that controls which
// follow it grow with their boxes) and the pictures that labels show. Controls placed by
// a Qt layout are left to the layout (the window's size and the larger fonts carry them).
#include <string>

class QWidget;
namespace vcl {
class TStringGrid;
}

extern bool ScreenFitEnabled;
extern bool KeepAspect43;
extern int EnlargePercent;
extern bool BoldFonts;
extern bool FontsPlusOne;
extern std::string ScreenFontName;
extern int ScreenFontColor;  // red in the low byte, then green, then blue; 0 keeps
extern bool UseScreenFontName;
extern bool UseScreenFontColor;
extern int TargetScreenWidth;
extern int TargetScreenHeight;
extern double ScaleX;
extern double ScaleY;
extern double FontScale;

// Reads cw.ini [Screen] (beside the program) and computes the factors for the
// primary screen.
void LoadScreenSettings();
// The factors for a screen of the given size from the settings variables as they
// stand (LoadScreenSettings calls it after reading them). Windows are then kept on that
// screen as they open: the available area of the primary screen when it is the one, else
// the whole of the screen named by size.
void ComputeScreenFactors(int screenWidth, int screenHeight);

// The screen the factors were computed for: the primary screen, or the size a test gave
// to ComputeScreenFactors.
int ScreenWidth();
int ScreenHeight();
// Places a window (with its frame, when the system has given it one) in the middle of
// that screen.
void CenterFormOnScreen(QWidget* form);

void FitFormToScreen(QWidget* form);
void FitGridToScreen(vcl::TStringGrid* grid);
void RefitForm(QWidget* form, int width, int height, double oldScaleX, double oldScaleY,
               bool oldFit, bool oldBold, bool oldPlusOne);
