// The demonstration's engine and the actions its scene scripts are written in. This is the
// one place that reaches into other windows: by design the demonstration operates the
// program's windows through their component names and handler names, as a user would
// through the mouse and keyboard.
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <chrono>

#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyMain.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"
#include "tools/ui/MyDemoMemo.h"

int DemoTickMs = 200;
DemoTimes* DemoTiming = nullptr;
bool (*DemoSpreadsheetProbe)() = [] { return SpreadsheetAppAvailable(false, false); };

namespace {

// Ticks on the stack now (a tick runs nested inside the modal loop an earlier tick's step
// opened) and the operator's rights kept while they run.
int tickDepth = 0;
std::string keptRights;

// The operator's rights are empty while any tick runs, and theirs again once the last one
// has returned, whatever happens to the window meanwhile.
struct TickRights {
    TickRights() {
        if (tickDepth++ == 0) {
            keptRights = OperatorRights;
            OperatorRights.clear();
        }
    }
    ~TickRights() {
        if (--tickDepth == 0) OperatorRights = keptRights;
    }
    TickRights(const TickRights&) = delete;
    TickRights& operator=(const TickRights&) = delete;
};

// The measuring frames of the ticks and handler calls now on the stack.
struct TimingFrame {
    std::chrono::steady_clock::time_point start;
    DemoTimes::Step at;
    std::chrono::steady_clock::time_point firstNested{};
    std::chrono::steady_clock::time_point lastNestedEnd{};
    bool tick;
    bool nested = false;
};
std::vector<TimingFrame> timingFrames;

// Measures one tick or handler call while DemoTiming is set.
class TimingScope {
public:
    explicit TimingScope(bool tick) : on_(DemoTiming != nullptr) {
        // A tick is counted before its steps run: the one it is about to run is the next.
        if (on_)
            timingFrames.push_back({std::chrono::steady_clock::now(),
                                    {DemoScene, DemoPart, DemoSceneTick + (tick ? 1 : 0)},
                                    {},
                                    {},
                                    tick});
    }
    ~TimingScope() {
        if (!on_ || timingFrames.empty()) return;
        const auto end = std::chrono::steady_clock::now();
        const TimingFrame f = timingFrames.back();
        timingFrames.pop_back();
        auto self = end - f.start;
        if (f.nested) self -= f.lastNestedEnd - f.firstNested;
        const double ms = std::chrono::duration<double, std::milli>(self).count();
        if (DemoTiming) {
            (f.tick ? DemoTiming->tickMs : DemoTiming->handlerMs).push_back(ms);
            (f.tick ? DemoTiming->tickAt : DemoTiming->handlerAt).push_back(f.at);
        }
        if (!f.tick) return;
        // A tick is nested work of the frames around it, up to the tick it runs inside.
        for (auto it = timingFrames.rbegin(); it != timingFrames.rend(); ++it) {
            if (!it->nested) it->firstNested = f.start;
            it->nested = true;
            it->lastNestedEnd = end;
            if (it->tick) break;
        }
    }
    TimingScope(const TimingScope&) = delete;
    TimingScope& operator=(const TimingScope&) = delete;

private:
    bool on_;
};

// Delivered after the tick that posted it: one key-down of Enter to whatever then has the
// keyboard (a message box the step raised, the window it opened).
const QEvent::Type kEnterEvent = QEvent::Type(QEvent::registerEventType());

QWidget* keyboardTarget() {
    QWidget* target = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!target || target->window() != modal))
        target = modal->focusWidget() ? modal->focusWidget() : modal;
    if (!target) target = QApplication::activeWindow();
    return target;
}

QString name(const char* n) { return QString::fromLatin1(n); }

}  // namespace

// ----- Clock ---------------------------------------------------------------------------------

DemoClock::DemoClock(QObject* parent) : QObject(parent) {}

void DemoClock::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        arm();
    else if (pending_)
        pending_->deleteLater();
}

void DemoClock::arm() {
    if (pending_) pending_->deleteLater();
    if (!enabled_) return;
    // A new timer each time: the one whose tick is still running cannot fire again until it
    // returns, and the following steps must run inside the modal window it opened.
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    connect(t, &QTimer::timeout, this, [this, t] {
        t->deleteLater();
        if (pending_ == t) pending_ = nullptr;
        emit tick();
    });
    pending_ = t;
    t->start(interval_);
}

// ----- Scene start, tick, end ----------------------------------------------------------------

void TfrmDemo::StartDemoScene(int scene) {
    DemoScene = scene;
    DemoPart = 1;
    DemoSceneTick = 0;
    ResetDemoStepValues();
    FindDemoAccountSet(DemoAccountSetName);
    if (scene >= 17 && scene != 39) DemoSetHasVouchers();
    if (scene > 2 && scene != 11 && !DemoSetFound) {
        if (scene == 12 || scene == 39)
            ShowMsg(
                "系统中没有演示账套，请先演示：\r\r1) 演示账套的创建 \r\r这样才会有演示账套，也"
                "才能演示本步！");
        else if (scene == 13 || scene == 14)
            ShowMsg(
                "系统中没有演示账套，请先按顺序演示以下：\r\r1) 演示账套的创建 \r2) "
                "演示如何设置科目\r\r这样才会有演示账套、和完整的科目，也才能演示本步！");
        else
            ShowMsg(
                "系统中没有演示账套，请先按顺序演示以下：\r\r1) 演示账套的创建\r2) "
                "演示如何设置科目\r4) 演示凭证的输入\r\r这样才会有演示账套、和凭证等数据，也才能"
                "演示本步！");
        return;
    }
    if (scene >= 17 && scene != 39 && !DemoVouchersFound) {
        ShowMsg(
            "演示账套中没有凭证，请先去演示：\r\r4) 演示凭证的输入\r\r这样才会有凭证数据，也才能"
            "演示本步！");
        return;
    }
    if (DemoSetFound && (scene == 2 || scene == 14) && chkDelPZ->isChecked() && !WipeDemoVouchers())
        return;  // the database's message has been shown; old vouchers would be in the way
    try {
        if (scene == 1) MainWindow()->setCursor(Qt::PointingHandCursor);
        if (scene == 2 || scene == 16 || scene == 17 || scene == 31 || scene == 32 || scene == 33)
            DemoSpreadsheetOk = DemoSpreadsheetProbe();
        CompactDemoWindow();
        Timer1->setInterval(TrackBar1->value() * DemoTickMs);
        setSceneRunning(true);
        Timer1->setEnabled(true);
        ShowSubtitle(7, 15,
                     {"", "", "", "　　　即将开始自动演示！", "", "　　　请不要动键盘、鼠标"});
        MoveCursorToControl(MainWindow(), "lblHeader2");
    } catch (const std::exception& e) {
        ReportDemoFailure(QString::fromStdString(e.what()));
    }
}

bool TfrmDemo::modalLoopUnwinding() {
    // Each tick on the stack waits in the loop of a modal window (or menu) one of its steps
    // opened. More ticks than such windows shown means a window is gone while its loop has
    // not yet returned to the step that opened it: acting now would run ahead of it.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->isModal() || w->windowType() == Qt::Popup)) ++shown;
    return tickDepth > shown;
}

void TfrmDemo::Timer1Timer() {
    if (!Timer1->enabled()) return;
    const TimingScope timing(true);
    if (modalLoopUnwinding()) {
        Timer1->arm();
        return;
    }
    Timer1->arm();  // before the steps: the next tick must fire inside what they open
    const TickRights rights;
    QPointer<TfrmDemo> self(this);
    ++DemoSceneTick;
    try {
        if (DemoSceneTick == 1) HideSubtitle();
        runScene();
    } catch (const std::exception& e) {
        if (self) ReportDemoFailure(QString::fromStdString(e.what()));
    }
}

void TfrmDemo::runScene() {
    switch (DemoScene) {
        case 1:
            scene1();
            break;
        case 2:
            scene2();
            break;
        case 11:
            scene11();
            break;
        case 12:
            scene12();
            break;
        case 13:
            scene13();
            break;
        case 14:
            PlayVoucherEntryScene();
            break;
        case 15:
            PlayVoucherCheckScene();
            break;
        case 16:
            PlayPeriodEndScene();
            break;
        case 17:
            PlayOutputsScene();
            break;
        case 34:
            PlayBalanceTableScene();
            break;
        case 32:
            PlayFullExportScene();
            break;
        case 33:
            PlayQuickReportScene();
            break;
        case 39:
            PlayEasilyMissedScene();
            break;
        case 31:
            PlayVoucherCorrectionScene();
            break;
        // A scene without a script has nothing to do: it ends at its first tick.
        default:
            StopDemo();
            break;
    }
}

void TfrmDemo::endOfPart() {
    if (DemoScene == 2 || DemoScene == 12 || DemoScene == 17 || DemoScene == 31) {
        DemoSceneTick = 0;
        ++DemoPart;
        DemoItemIndex = 0;
        DemoStepValue = 0;
        DemoRowIndex = 0;
        DemoStepFlag = false;
    } else {
        StopDemo();
    }
}

void TfrmDemo::resetCursors() {
    if (frmMain) MainWindow()->unsetCursor();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TfrmDemo::StopDemo() {
    Timer1->setEnabled(false);
    HideSubtitle();
    setSceneRunning(false);
    resetCursors();
    CloseSpreadsheetApp(DemoSpreadsheetApp);
    RestoreDemoWindow();
}

void TfrmDemo::ReportDemoFailure(const QString& what) {
    Timer1->setEnabled(false);
    HideSubtitle();
    setSceneRunning(false);
    resetCursors();
    CloseSpreadsheetApp(DemoSpreadsheetApp);
    qCWarning(lcUi).noquote() << "demonstration scene" << DemoScene << "part" << DemoPart << "tick"
                              << DemoSceneTick << "failed:" << what;
    ShowMsg(
        "演示过程中出现意外！\r\r提示：在演示过程中：\r\r1)请不要随意移动鼠标、敲打键盘；\r2)"
        "任何时候均可重复、多次观看演示；\r3)如果仍经常出现意外，可在[账套管理－暂停或删除账套]"
        "中，\r　删除演示账套后，再看演示。");
}

bool TfrmDemo::event(QEvent* event) {
    if (event->type() == kEnterEvent) {
        if (QWidget* target = keyboardTarget()) vcl::sendKeyDown(target, vcl::VK_RETURN);
        return true;
    }
    return QWidget::event(event);
}

// ----- Pause and stop while a scene's window is up -------------------------------------------

void TfrmDemo::setSceneRunning(bool on) {
    sceneRunning_ = on;
    paused_ = false;
    if (on)
        keepStopLinkClickable();
    else
        releaseStopLink();
}

void TfrmDemo::TogglePause() {
    if (!sceneRunning_) return;
    paused_ = !paused_;
    Timer1->setEnabled(!paused_ && !messageUp_);
}

bool TfrmDemo::eventFilter(QObject* watched, QEvent* event) {
    if (!sceneRunning_) return false;
    const QEvent::Type type = event->type();
    // Only the user's keys: the scenes' own keys are posted or sent, never spontaneous.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            TogglePause();
        return true;
    }
    // A modal window a step opened has just blocked this one: step out from under it once
    // the window system has settled who blocks whom.
    if (type == QEvent::WindowBlocked && windowHandle() && watched == windowHandle())
        QMetaObject::invokeMethod(this, &TfrmDemo::keepStopLinkClickable, Qt::QueuedConnection);
    return false;
}

void TfrmDemo::keepStopLinkClickable() {
    QWindow* self = windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    // A modal window that belongs to this one cannot become its owner: each would stand above
    // the other.
    if (!sceneRunning_ || !self || !modal || modal == self || self->transientParent() == modal ||
        self->isAncestorOf(modal, QWindow::IncludeTransients))
        return;
    if (!transientParentTaken_) {
        ownTransientParent_ = self->transientParent();
        transientParentTaken_ = true;
    }
    self->setTransientParent(modal);
}

void TfrmDemo::releaseStopLink() {
    if (!transientParentTaken_) return;
    transientParentTaken_ = false;
    if (QWindow* self = windowHandle()) self->setTransientParent(ownTransientParent_);
    ownTransientParent_ = nullptr;
}

// ----- Finding windows and controls ----------------------------------------------------------

QWidget* TfrmDemo::MainWindow() const {
    if (!frmMain) throw DemoFailure("no main window");
    return frmMain;
}

bool TfrmDemo::DemoWindowOpen(const char* window) const {
    return vcl::findWindow(name(window)) != nullptr;
}

QWidget* TfrmDemo::DemoWindow(const char* window) const {
    QWidget* w = vcl::findWindow(name(window));
    if (!w) throw DemoFailure(std::string("window not open: ") + window);
    return w;
}

QWidget* TfrmDemo::FindDemoControl(QWidget* window, const char* control) {
    return window ? vcl::findControl(window, name(control)) : nullptr;
}

QWidget* TfrmDemo::DemoControl(QWidget* window, const char* control) const {
    QWidget* c = FindDemoControl(window, control);
    if (!c)
        throw DemoFailure(std::string("no control ") + control + " in " +
                          (window ? window->metaObject()->className() : "(none)"));
    return c;
}

// ----- Actions -------------------------------------------------------------------------------

void TfrmDemo::ShowSubtitle(int lines, int widthChars, std::initializer_list<const char*> texts) {
    std::vector<std::string> v;
    for (const char* t : texts) v.emplace_back(t);
    ShowSubtitle(lines, widthChars, v);
}

void TfrmDemo::ShowSubtitle(int lines, int widthChars, const std::vector<std::string>& texts) {
    if (!DemoShowSubtitles || !memo_) return;
    memo_->hide();
    SubtitleLines = lines;
    SubtitleWidthChars = widthChars;
    QStringList l;
    for (const std::string& t : texts) l << QString::fromStdString(t);
    memo_->setLines(l);
    memo_->show();
    memo_->raise();
    memo_->repaint();
}

void TfrmDemo::HideSubtitle() {
    if (memo_) memo_->hide();
}

void TfrmDemo::MoveCursorToControl(QWidget* window, const char* control) {
    QWidget* c = DemoControl(window, control);
    const QPoint p = c->mapToGlobal(QPoint(c->width() / 2, c->height() / 2));
    // The hover a real pointer would give: the control left before, the new one entered.
    if (hovered_ && hovered_ != c) vcl::sendHover(hovered_, false);
    vcl::sendHover(c, true);
    hovered_ = c;
    QCursor::setPos(p);  // a no-op where the platform keeps the pointer to the user
    cursorPoint_ = p;
    if (!memo_) return;
    const int sw = ScreenWidth(), sh = ScreenHeight();
    const int mw = memo_->width(), mh = memo_->height();
    const int left = sw - mw < p.x() ? p.x() - mw - 10 : p.x() + 30;
    const int top = sh - mh - 50 < p.y() ? p.y() - mh - 10 : p.y() + 30;
    memo_->move(left, top);
}

void TfrmDemo::CallHandler(QWidget* window, const char* control, const char* event) {
    DemoControl(window, control);
    const QString handler = name(control) + name(event);
    const TimingScope timing(false);
    if (!vcl::callHandler(window, handler))
        throw DemoFailure("no handler " + handler.toStdString() + " in " +
                          window->metaObject()->className());
}

void TfrmDemo::SetControlText(QWidget* window, const char* control, const QString& text) {
    QWidget* c = DemoControl(window, control);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
        m->setPlainText(text);
    else if (auto* b = qobject_cast<QComboBox*>(c))
        b->setEditText(text);
    else
        throw DemoFailure(std::string("no text to set in ") + control);
}

void TfrmDemo::PressKeyOn(QWidget* window, const char* control, const QString& keyName) {
    QWidget* c = DemoControl(window, control);
    c->setFocus(Qt::OtherFocusReason);
    const QString k = keyName.toUpper();
    // The mouse button itself has no key here: giving the focus is its whole effect.
    if (k == QLatin1String("LBUTTON")) return;
    int vk = 0;
    if (k == QLatin1String("ESC"))
        vk = vcl::VK_ESCAPE;
    else if (k == QLatin1String("RETURN"))
        vk = vcl::VK_RETURN;
    else if (k == QLatin1String("DOWN"))
        vk = vcl::VK_DOWN;
    else if (k == QLatin1String("F5"))
        vk = vcl::VK_F5;
    else if (k == QLatin1String("F6"))
        vk = vcl::VK_F6;
    else if (k == QLatin1String("F8"))
        vk = vcl::VK_F8;
    else if (k == QLatin1String("A") || k == QLatin1String("B") || k == QLatin1String("Z"))
        vk = k[0].unicode();
    if (k.size() == 1 && (k[0].isDigit() || k[0] == QLatin1Char('.'))) {
        // The numeric keypad types its character.
        QCoreApplication::postEvent(
            c, new QKeyEvent(QEvent::KeyPress,
                             k[0] == QLatin1Char('.') ? Qt::Key_Period
                                                      : Qt::Key(Qt::Key_0 + k[0].digitValue()),
                             Qt::KeypadModifier, k));
        return;
    }
    if (vk == vcl::VK_RETURN) {
        PressEnter();
        return;
    }
    if (vk)
        QCoreApplication::postEvent(
            c, new QKeyEvent(QEvent::KeyPress, vcl::qtKeyOf(vk), Qt::NoModifier));
}

void TfrmDemo::PostKey(QWidget* window, const char* control, int virtualKey, bool down) {
    QWidget* c = DemoControl(window, control);
    QCoreApplication::postEvent(c, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease,
                                                 vcl::qtKeyOf(virtualKey), Qt::NoModifier));
}

void TfrmDemo::PostChar(QWidget* window, const char* control, QChar ch) {
    QWidget* c = DemoControl(window, control);
    const Qt::Key key = vcl::qtKeyOf(CharToVirtualKey(ch));
    QCoreApplication::postEvent(c,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
    QCoreApplication::postEvent(
        c, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch)));
}

int TfrmDemo::CharToVirtualKey(QChar c) {
    const QChar u = c.toUpper();
    if ((u >= QLatin1Char('0') && u <= QLatin1Char('9')) ||
        (u >= QLatin1Char('A') && u <= QLatin1Char('Z')))
        return u.unicode();
    return 0;
}

void TfrmDemo::PressEnter() { QCoreApplication::postEvent(this, new QEvent(kEnterEvent)); }

void TfrmDemo::SelectItemByText(QWidget* window, const char* control, const QString& text,
                                int mode) {
    const QString wanted = text.trimmed().isEmpty() ? QString::fromUtf8(DemoAccountSetName) : text;
    QWidget* c = DemoControl(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const int i = combo->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0)
            throw DemoFailure(std::string("no item ") + wanted.toStdString() + " in " + control);
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(i);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        const auto found = list->findItems(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty())
            throw DemoFailure(std::string("no item ") + wanted.toStdString() + " in " + control);
        const QSignalBlocker quiet(list);
        if (mode == 1 && (found.front()->flags() & Qt::ItemIsUserCheckable))
            found.front()->setCheckState(Qt::Checked);
        else
            list->setCurrentItem(found.front());
        return;
    }
    throw DemoFailure(std::string("no list in ") + control);
}

void TfrmDemo::ConfirmMessageBox() {
    // A message box carries the application title; so does the main window, which is no box.
    const QString title = QString::fromUtf8(AppTitle);
    bool up = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        up |= w->isVisible() && w->isModal() && w->windowTitle() == title;
    if (!up) {
        --DemoSceneTick;  // the same step again at the next tick
        return;
    }
    PressEnter();
}

vcl::TStringGrid* TfrmDemo::DemoGrid(QWidget* window, const char* grid) const {
    return DemoControlAs<vcl::TStringGrid>(window, grid);
}

void TfrmDemo::SelectGridCell(QWidget* window, const char* grid, int col, int row) {
    vcl::TStringGrid* g = DemoGrid(window, grid);
    if (row < 0 || row >= g->rowCount() || col < 0 || col >= g->colCount())
        throw DemoFailure(std::string("no cell to select in ") + grid);
    // The grid runs its click when the cell changes, as for the user.
    g->setCurrent(col, row);
}

void TfrmDemo::SetRadioIndex(QWidget* window, const char* group, int index) {
    auto* r = DemoControlAs<TRadioGroup>(window, group);
    if (index < 0 || index >= r->count())
        throw DemoFailure(std::string("no such item in ") + group);
    r->setItemIndex(index, r->itemIndex() != index);
}

void TfrmDemo::SetListIndex(QWidget* window, const char* list, int index) {
    QWidget* c = DemoControl(window, list);
    if (auto* l = qobject_cast<QListWidget*>(c)) {
        if (index >= l->count()) throw DemoFailure(std::string("no such item in ") + list);
        const QSignalBlocker quiet(l);
        l->setCurrentRow(index);
    } else if (auto* b = qobject_cast<QComboBox*>(c)) {
        if (index >= b->count()) throw DemoFailure(std::string("no such item in ") + list);
        const QSignalBlocker quiet(b);
        b->setCurrentIndex(index);
    } else {
        throw DemoFailure(std::string("no list in ") + list);
    }
}

void TfrmDemo::SetCheckBox(QWidget* window, const char* box, bool checked) {
    auto* b = DemoControlAs<QCheckBox>(window, box);
    if (b->isChecked() == checked) return;
    b->setChecked(checked);
    // Checking a box from code clicked it, as the original controls did.
    vcl::callHandler(window, name(box) + QStringLiteral("Click"));
}

int TfrmDemo::FindGridRow(QWidget* window, const char* grid, int col, const QString& text) const {
    vcl::TStringGrid* g = DemoGrid(window, grid);
    for (int r = g->fixedRows(); r < g->rowCount(); ++r)
        if (g->cellText(col, r) == text) return r;
    return -1;
}

void TfrmDemo::SetGridCell(QWidget* window, const char* grid, int col, int row,
                           const QString& text) {
    vcl::TStringGrid* g = DemoGrid(window, grid);
    if (row < 0 || row >= g->rowCount() || col < 0 || col >= g->colCount())
        throw DemoFailure(std::string("no such cell in ") + grid);
    g->setCellText(col, row, text);
    g->invalidateCell(col, row);
    g->repaint();
}

int TfrmDemo::RadioIndex(QWidget* window, const char* group) const {
    return DemoControlAs<TRadioGroup>(window, group)->itemIndex();
}

bool TfrmDemo::ButtonEnabled(QWidget* window, const char* button) const {
    return DemoControl(window, button)->isEnabled();
}

void TfrmDemo::CloseWindow(QWidget* window) { window->close(); }

void TfrmDemo::CheckControl(QWidget* window, const char* control) {
    auto* b = qobject_cast<QAbstractButton*>(DemoControl(window, control));
    if (!b || !b->isCheckable()) throw DemoFailure(std::string("nothing to check in ") + control);
    if (b->isChecked()) return;
    b->setChecked(true);
    // A check set by the script counts as the user's click: the window's click handler runs.
    vcl::callHandler(window, name(control) + QStringLiteral("Click"));
}

void TfrmDemo::MaximiseWindow(QWidget* window) { window->showMaximized(); }

void TfrmDemo::TickListItem(QWidget* window, const char* list, int index) {
    auto* l = DemoControlAs<vcl::TCheckListBox>(window, list);
    if (index < 0 || index >= l->count()) throw DemoFailure(std::string("no such item in ") + list);
    l->setChecked(index, true);
}

int TfrmDemo::ListCount(QWidget* window, const char* list) const {
    QWidget* c = DemoControl(window, list);
    if (auto* l = qobject_cast<QListWidget*>(c)) return l->count();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->count();
    throw DemoFailure(std::string("no list in ") + list);
}

int TfrmDemo::ListIndex(QWidget* window, const char* list) const {
    QWidget* c = DemoControl(window, list);
    if (auto* l = qobject_cast<QListWidget*>(c)) return vcl::chosenRow(l);
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentIndex();
    throw DemoFailure(std::string("no list in ") + list);
}

QString TfrmDemo::ListItemText(QWidget* window, const char* list, int index) const {
    QWidget* c = DemoControl(window, list);
    if (index < 0 || index >= ListCount(window, list))
        throw DemoFailure(std::string("no such item in ") + list);
    if (auto* l = qobject_cast<QListWidget*>(c)) return l->item(index)->text();
    return qobject_cast<QComboBox*>(c)->itemText(index);
}

QStringList TfrmDemo::ListItems(QWidget* window, const char* list) const {
    QWidget* c = DemoControl(window, list);
    QStringList items;
    if (auto* l = qobject_cast<QListWidget*>(c)) {
        for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    } else if (auto* b = qobject_cast<QComboBox*>(c)) {
        for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
    } else {
        throw DemoFailure(std::string("no list in ") + list);
    }
    return items;
}

void TfrmDemo::CloseShownMenu(QWidget* window, const char* menu) {
    auto* m = window ? window->findChild<QMenu*>(name(menu)) : nullptr;
    if (!m || !m->isVisible()) throw DemoFailure(std::string("no menu shown: ") + menu);
    // Hiding ends the menu's own loop, if it runs one, with no action: the handler waiting in
    // it carries on and the menu stays its to drop.
    m->close();
}

void TfrmDemo::ShowGridRow(QWidget* window, const char* grid, int row) {
    vcl::TStringGrid* g = DemoGrid(window, grid);
    if (row < g->fixedRows() || row >= g->rowCount())
        throw DemoFailure(std::string("no such row in ") + grid);
    g->setRow(row);
    g->setTopRow(row);
}

void TfrmDemo::DemoMessage(const char* text) {
    const bool running = Timer1->enabled();
    Timer1->setEnabled(false);
    messageUp_ = true;
    QPointer<TfrmDemo> self(this);
    ShowMsg(text);
    if (!self) return;
    messageUp_ = false;
    // Unless the user stopped or paused the scene while the message was up.
    if (running && !closed_ && sceneRunning_ && !paused_) Timer1->setEnabled(true);
}
