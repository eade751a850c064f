#include "core/ui/MyFit2Screen.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "platform/base/Log.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowPlacement.h"

bool ScreenFitEnabled = false;
bool KeepAspect43 = false;
int EnlargePercent = 300;
bool BoldFonts = false;
bool FontsPlusOne = false;
std::string ScreenFontName = "默认";
int ScreenFontColor = 0;
bool UseScreenFontName = false;
bool UseScreenFontColor = false;
int TargetScreenWidth = 1024;
int TargetScreenHeight = 768;
double ScaleX = 1.0;
double ScaleY = 1.0;
double FontScale = 1.0;

namespace {

QPoint screenOrigin(0, 0);
int screenWidth = 1024;
int screenHeight = 768;

// The leading integer of a text (blanks skipped), 0 when it does not begin with one.
int leadingInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long long v = 0;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000) {
        v = v * 10 + (s[i++] - '0');
        any = true;
    }
    if (!any) return 0;
    return int(neg ? -v : v);
}

// A whole integer, 0 for anything else.
int wholeInt(const std::string& s) {
    if (s.empty()) return 0;
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') i = 1;
    if (i >= s.size()) return 0;
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return 0;
    try {
        return std::stoi(s);
    } catch (...) {
        LogPassedOver(lcSettings(), "'" + s + "' is out of range and read as 0");
        return 0;
    }
}

bool isContainer(const QWidget* w) {
    if (qobject_cast<const QAbstractScrollArea*>(w)) return false;
    // A label is a control, unless it lays out controls of its own (a captioned panel).
    if (qobject_cast<const QLabel*>(w)) return w->layout() != nullptr;
    return w->metaObject() == &QWidget::staticMetaObject || qobject_cast<const QFrame*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QSplitter*>(w) ||
           qobject_cast<const QToolBox*>(w) || w->layout() != nullptr ||
           w->objectName().startsWith(QLatin1String("qt_"));
}

// Whether Layout or one of the layouts nested in it places the widget.
bool layoutHolds(QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (item->layout() && layoutHolds(item->layout(), w)) return true;
    }
    return false;
}

bool managedByLayout(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    if (!p || !p->layout()) return false;
    return layoutHolds(p->layout(), w) || w->objectName().startsWith(QLatin1String("qt_"));
}

// The window's controls in the order the window holds them, nested ones included;
// the inner parts of composite controls (a list's viewport, a combo's edit) and other
// windows are not controls of their own.
void forEachControl(QWidget* form, const std::function<void(QWidget*)>& fn) {
    for (QObject* o : form->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (!w->objectName().startsWith(QLatin1String("qt_"))) fn(w);
        if (isContainer(w)) forEachControl(w, fn);
    }
}

int floorInt(double v) { return int(std::floor(v)); }
int ceilInt(double v) { return int(std::ceil(v - 1e-9)); }

double fontSize(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize(); }
void setFontSize(QFont& f, double size) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, size));
    else
        f.setPixelSize(std::max(1, int(size)));
}

enum class FontChange { Keep, Add, Remove };

// Bold and the size step go to every control, whether its font is its own or the one it
// takes from the window or a panel: each control keeps, as its own, the font it shows now
// with the change made, so that a control inside a changed panel is not changed twice.
void restyleFonts(QWidget* form, FontChange bold, int sizeStep) {
    if (bold == FontChange::Keep && sizeStep == 0) return;
    std::vector<std::pair<QWidget*, QFont>> shown;
    forEachControl(form, [&](QWidget* w) { shown.emplace_back(w, w->font()); });
    for (auto& [w, f] : shown) {
        if (bold != FontChange::Keep) f.setBold(bold == FontChange::Add);
        if (sizeStep != 0) setFontSize(f, fontSize(f) + sizeStep);
        w->setFont(f);
    }
}

using Scale = std::function<int(int)>;

// A picture grows with its box; a label that stretches its picture needs nothing more.
void scalePicture(QWidget* w, const Scale& sx, const Scale& sy) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->hasScaledContents()) return;
    const QPixmap pm = label->pixmap();
    if (pm.isNull()) return;
    const qreal dpr = pm.devicePixelRatio();
    const int width = int(pm.width() / dpr), height = int(pm.height() / dpr);
    QPixmap scaled = pm.scaled(int(sx(width) * dpr), int(sy(height) * dpr), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    label->setPixmap(scaled);
}

// A window that limits its size (a fixed-size dialog, a least size) keeps the limits in
// proportion, or its new size would be cut back to the design's.
void scaleLimits(QWidget* form, const Scale& sx, const Scale& sy) {
    const QSize low = form->minimumSize(), high = form->maximumSize();
    form->setMinimumSize(0, 0);
    form->setMaximumSize(high.width() < QWIDGETSIZE_MAX ? sx(high.width()) : QWIDGETSIZE_MAX,
                         high.height() < QWIDGETSIZE_MAX ? sy(high.height()) : QWIDGETSIZE_MAX);
    form->setMinimumSize(sx(low.width()), sy(low.height()));
}

QColor colorOf(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void applyColor(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

}  // namespace

void ComputeScreenFactors(int sw, int sh) {
    screenWidth = sw > 0 ? sw : 1024;
    screenHeight = sh > 0 ? sh : 768;
    sw = screenWidth;
    sh = screenHeight;
    long long tw = sw, th = sh;
    if (ScreenFitEnabled) {
        tw = (long long)(EnlargePercent + 100) * 1024 / 100;
        th = (long long)(EnlargePercent + 100) * 768 / 100;
        tw = std::min<long long>(std::max<long long>(tw, 1024), sw);
        th = std::min<long long>(std::max<long long>(th, 768), sh);
        // The ratios are compared and applied in whole numbers, so that an exact
        // result (1280 x 1024 kept as it is) is not lost to a binary fraction.
        if (KeepAspect43) {
            if (3 * tw > 4 * th)
                tw = th * 4 / 3;
            else
                th = tw * 3 / 4;
        } else {
            if (tw * sh > (long long)sw * th)
                tw = (long long)sw * th / sh;
            else
                th = (long long)sh * tw / sw;
        }
    }
    TargetScreenWidth = int(tw);
    TargetScreenHeight = int(th);
    // Windows are kept on the screen the factors are for; for the screen the program runs
    // on, that is its available area, the task bar left out.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* real = app ? app->primaryScreen() : nullptr;
    if (real && real->geometry() == QRect(screenOrigin, QSize(screenWidth, screenHeight)))
        vcl::setPlacementScreen(std::nullopt);
    else
        vcl::setPlacementScreen(QRect(screenOrigin, QSize(screenWidth, screenHeight)));
    ScaleX = std::max(1.0, double(tw) / 1024.0);
    ScaleY = std::max(1.0, double(th) / 768.0);
    FontScale = std::min(ScaleX, ScaleY);
}

int ScreenWidth() { return screenWidth; }
int ScreenHeight() { return screenHeight; }

void CenterFormOnScreen(QWidget* form) {
    if (!form) return;
    // A layout may still enlarge the window when it is shown: centre the size it will have.
    const QSize client = form->size().expandedTo(form->minimumSizeHint());
    const QSize frame = client + (form->frameGeometry().size() - form->geometry().size());
    form->move(screenOrigin.x() + (screenWidth - frame.width()) / 2,
               screenOrigin.y() + (screenHeight - frame.height()) / 2);
}

void LoadScreenSettings() {
    const std::string file = GetIniFileName();
    using namespace ini::screen;
    ScreenFitEnabled = IniReadSetting(file, {Section, Fit2Screen}) != "0";
    KeepAspect43 = IniReadSetting(file, {Section, WhichMode}) != "0";
    EnlargePercent = leadingInt(IniReadSetting(file, {Section, Times}));
    BoldFonts = IniReadSetting(file, {Section, FontBold}) != "0";
    FontsPlusOne = IniReadSetting(file, {Section, FontAdd1}) != "0";
    ScreenFontName = IniReadSetting(file, {Section, FontName});
    ScreenFontColor = wholeInt(IniReadSetting(file, {Section, FontColor}));
    UseScreenFontName = ScreenFontName != "默认";
    UseScreenFontColor = ScreenFontColor != 0;
    int sw = 1024, sh = 768;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) {
            screenOrigin = s->geometry().topLeft();
            sw = s->geometry().width();
            sh = s->geometry().height();
        }
    ComputeScreenFactors(sw, sh);
}

void FitFormToScreen(QWidget* form) {
    if (!form) return;
    if (ScreenFitEnabled) {
        const Scale sx = [](int v) { return floorInt(v * ScaleX); };
        const Scale sy = [](int v) { return floorInt(v * ScaleY); };
        const QRect g = form->geometry();
        scaleLimits(form, sx, sy);
        // Only a place the window chose is scaled: moving one that never placed itself would
        // pin it to the corner instead of letting it open centred.
        if (form->testAttribute(Qt::WA_Moved)) form->move(sx(g.x()), sy(g.y()));
        form->resize(sx(g.width()), sy(g.height()));
        forEachControl(form, [&](QWidget* w) {
            scalePicture(w, sx, sy);
            // A layout places the control, but a size the design fixed for it (a caption's
            // column) grows like the font it must hold.
            if (managedByLayout(w)) {
                scaleLimits(w, sx, sy);
                return;
            }
            const QRect r = w->geometry();
            w->setGeometry(sx(r.x()), sy(r.y()), sx(r.width()), sy(r.height()));
        });
    }
    const bool mainWindow = form->objectName() == QStringLiteral("frmMain");
    const QString fontName = vcl::mapFontName(QString::fromStdString(ScreenFontName));
    forEachControl(form, [&](QWidget* w) {
        // Setting a name or a colour gives the control a font of its own, which is
        // then scaled too; a control that follows its parent's font keeps following.
        if (UseScreenFontName) {
            QFont f = w->font();
            f.setFamily(fontName);
            w->setFont(f);
        }
        if (UseScreenFontColor && !mainWindow) {
            applyColor(w, colorOf(ScreenFontColor));
            w->setFont(w->font());
        }
        if (!w->testAttribute(Qt::WA_SetFont) || !ScreenFitEnabled) return;
        QFont f = w->font();
        setFontSize(f, ceilInt(fontSize(f) * FontScale));
        w->setFont(f);
    });
    // Last, so that a control whose own font left the size to the window's is not
    // enlarged twice; the controls that follow the window's font grow with it.
    if (ScreenFitEnabled) {
        QFont f = form->font();
        const double size = fontSize(f);
        setFontSize(f, ceilInt(size * FontScale));
        if (fontSize(f) != size) form->setFont(f);
    }
    restyleFonts(form, BoldFonts ? FontChange::Add : FontChange::Keep, FontsPlusOne ? 1 : 0);
}

void FitGridToScreen(vcl::TStringGrid* grid) {
    if (!grid || !ScreenFitEnabled) return;
    if (ScaleX > 1) {
        for (int c = 0; c < grid->colCount(); ++c)
            grid->setColWidth(c, int(grid->colWidth(c) * ScaleX));
    }
    if (ScaleY > 1) {
        const int h0 = grid->rowHeight(0);
        const int h1 = grid->rowCount() > 1 ? grid->rowHeight(1) : grid->defaultRowHeight();
        grid->setDefaultRowHeight(int(h1 * ScaleY));
        if (grid->rowCount() > 0) grid->setRowHeight(0, int(h0 * ScaleY));
    }
}

void RefitForm(QWidget* form, int width, int height, double oldScaleX, double oldScaleY,
               bool oldFit, bool oldBold, bool oldPlusOne) {
    if (!form) return;
    const bool fit = ScreenFitEnabled;
    auto refit = [&](int v, double oldF, double newF) {
        if (oldFit && fit) return floorInt(ceilInt(v / oldF) * newF);
        if (fit) return floorInt(v * newF);
        if (oldFit) return ceilInt(v / oldF);
        return v;
    };
    const Scale sx = [&](int v) { return refit(v, oldScaleX, ScaleX); };
    const Scale sy = [&](int v) { return refit(v, oldScaleY, ScaleY); };
    const int w = fit ? int(width * ScaleX) : width;
    const int h = fit ? int(height * ScaleY) : height;
    scaleLimits(form, sx, sy);
    form->resize(w, h);
    form->move(screenOrigin.x() + (screenWidth - form->width()) / 2,
               screenOrigin.y() + (screenHeight - form->height()) / 2);
    forEachControl(form, [&](QWidget* c) {
        scalePicture(c, sx, sy);
        if (managedByLayout(c)) return;
        const QRect r = c->geometry();
        c->setGeometry(sx(r.x()), sy(r.y()), sx(r.width()), sy(r.height()));
    });
    const double oldFontScale = std::min(oldScaleX, oldScaleY);
    auto refitSize = [&](double s) {
        if (oldFit && fit) return double(floorInt(ceilInt(s / oldFontScale) * FontScale));
        if (fit) return double(floorInt(s * FontScale));
        if (oldFit) return double(ceilInt(s / oldFontScale));
        return s;
    };
    const QString fontName = vcl::mapFontName(QString::fromStdString(ScreenFontName));
    forEachControl(form, [&](QWidget* c) {
        if (UseScreenFontName) {
            QFont f = c->font();
            f.setFamily(fontName);
            c->setFont(f);
        }
        if (!c->testAttribute(Qt::WA_SetFont)) return;
        QFont f = c->font();
        setFontSize(f, refitSize(fontSize(f)));
        c->setFont(f);
    });
    QFont f = form->font();
    const double size = fontSize(f);
    setFontSize(f, refitSize(size));
    if (fontSize(f) != size) form->setFont(f);
    const FontChange bold = BoldFonts == oldBold ? FontChange::Keep
                            : BoldFonts          ? FontChange::Add
                                                 : FontChange::Remove;
    restyleFonts(form, bold, int(FontsPlusOne) - int(oldPlusOne));
}
