#pragma once
// Screen fitting: windows are designed for 1024 x 768; cw.ini [Screen] says whether
// and how far to enlarge them on a larger screen and how to change the controls'
// fonts. The factors are computed once (LoadScreenSettings) and applied to each
// window as it is created (FitFormToScreen), to string grids (FitGridToScreen) and
// again to the main window after the settings change (RefitForm). Windows are never
// made smaller than designed.
//
// Controls placed by a Qt layout are left to the layout (the window's size carries
// them); controls placed at fixed positions are scaled one by one, as designed.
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
// stand (LoadScreenSettings calls it after reading them).
void ComputeScreenFactors(int screenWidth, int screenHeight);

void FitFormToScreen(QWidget* form);
void FitGridToScreen(vcl::TStringGrid* grid);
void RefitForm(QWidget* form, int width, int height, double oldScaleX, double oldScaleY,
               bool oldFit, bool oldBold, bool oldPlusOne);
