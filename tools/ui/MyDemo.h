#pragma once
// The guided demonstration "看演示、学操作": a window of scene links, a speed bar and notes,
// and the engine that plays a scene on the program's real windows. A scene is a script run
// one step per tick; each tick arms the next one before it acts, so that the ticks after a
// step that opened a modal window run inside that window's loop and operate it. Controls are
// found by their component names and handlers are called by name; a name that is missing is
// a failure of the scene, which then ends with the system's own message.
//
// While a scene runs, the user's Esc pauses and resumes it whatever window has the keyboard
// (the scene's windows never see it), and the stop link stays clickable above the modal
// windows the scene opens.
//
// While a tick runs, the operator's rights string is empty (every function is allowed, as the
// scripts need); between ticks and while idle the operator's own rights hold. The flags that
// keep the other windows predictable for the scripts are set while this window is shown.
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "core/MyToXls.h"
#include "platform/vcl/Keys.h"

class QCheckBox;
class QLabel;
class QSlider;
class QTimer;
class TMouseLabel;
class TfrmDemoMemo;
class TfrmQtBB;
namespace vcl {
class TStringGrid;
}

// Milliseconds per speed position (the interval is position × this); tests make it short.
extern int DemoTickMs;

// Where a run's time goes, for the benchmark: each tick's own work and each handler call's
// own work, in milliseconds. Time spent in ticks nested inside a call's modal window (from the
// first to the end of the last) is theirs, not the call's. Null: nothing is measured.
struct DemoTimes {
    std::vector<double> tickMs;
    std::vector<double> handlerMs;
    // Where each tick and each handler call ran (scene, part, tick), in the same order, so
    // that one step of a script can be singled out.
    struct Step {
        int scene, part, tick;
    };
    std::vector<Step> tickAt;
    std::vector<Step> handlerAt;
};
extern DemoTimes* DemoTiming;

// Asked at the start of the scenes that need a spreadsheet program; the bridge always has
// one, so tests replace it to walk the paths of a machine without.
extern bool (*DemoSpreadsheetProbe)();

// A step that cannot act (a window or control that is not there, a handler without that
// name): the scene ends in ReportDemoFailure.
struct DemoFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The demonstration's clock: on or off, with an interval. Every arming is a new single-shot
// timer, so a tick that runs inside a modal loop opened by an earlier tick still fires.
class DemoClock : public QObject {
    Q_OBJECT
public:
    explicit DemoClock(QObject* parent);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms; }
    // A new single-shot timer for the next tick (the one pending is dropped).
    void arm();
signals:
    void tick();

private:
    bool enabled_ = false;
    int interval_ = 4000;
    QPointer<QTimer> pending_;
};

class TfrmDemo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDemo(QWidget* owner = nullptr);
    ~TfrmDemo() override;

    TMouseLabel* sTxtStop;
    QLabel* sTxt_Total;
    QLabel* sTxt_Step;
    QLabel* sTxt_subject;
    TMouseLabel *sTxtTotal1, *sTxtTotal2, *sTxtZTAdd, *sTxtJc2Kms, *sTxtJcYE, *sTxtPzSr, *sTxtPzJc,
        *sTxtPzQM, *sTxtScTotal, *sTxtPzModi, *sTxtQtExp, *sTxtBB, *sTxtJdy2, *sTxtOther;
    QWidget* Panel1;
    QLabel *lblTotal1, *lblTotal2, *lblZTAdd, *lblJc2Kms, *lblJcYe, *lblPzSr, *lblPzJc, *lblPzQm,
        *lblScTotal, *lblPzModi, *lblQtExp, *lblBB, *lblJdy2, *lblOther;
    QWidget* Panel3;
    QLabel *lblSpeed, *lblSpeed1, *lblSpeed3, *lblSpeed2;
    QSlider* TrackBar1;
    QLabel* lblSpeedTooFast;
    QCheckBox* chkDspWords;
    QCheckBox* chkDelPZ;
    QLabel* lblDelPZ;
    QWidget* Panel2;
    std::array<QLabel*, 9> noteLabels{};  // Label1 .. Label9
    DemoClock* Timer1;

    // The subtitle window while this window lives.
    TfrmDemoMemo* memo() const { return memo_; }

    // The engine.
    void StartDemoScene(int scene);
    void StopDemo();
    void ReportDemoFailure(const QString& what = {});
    void CompactDemoWindow();
    void RestoreDemoWindow();
    // Keeps the window above every other while On (the compact stop window of a scene).
    void keepAbove(bool on);
    bool compact() const { return compact_; }
    // Esc's work while a scene runs: the clock stops, and goes on at the next Esc with the
    // tick after the one it stopped at. Nothing while no scene runs.
    void TogglePause();
    bool paused() const { return paused_; }
    // From the start of a scene to its end (stop link, last tick or failure), paused or not.
    bool sceneRunning() const { return sceneRunning_; }

    // ----- The actions of the scripts -----
    // The open window of that class (or component name); a failure when it is not open.
    QWidget* DemoWindow(const char* name) const;
    bool DemoWindowOpen(const char* name) const;
    // A control of a window by its component name; a failure when it has none.
    QWidget* DemoControl(QWidget* window, const char* name) const;
    // The same without failing: nullptr when the window has no such control.
    static QWidget* FindDemoControl(QWidget* window, const char* name);
    template <typename T>
    T* DemoControlAs(QWidget* window, const char* name) const {
        auto* t = dynamic_cast<T*>(DemoControl(window, name));
        if (!t) throw DemoFailure(std::string("control of another kind: ") + name);
        return t;
    }
    void ShowSubtitle(int lines, int widthChars, std::initializer_list<const char*> texts);
    void ShowSubtitle(int lines, int widthChars, const std::vector<std::string>& texts);
    void HideSubtitle();
    void MoveCursorToControl(QWidget* window, const char* control);
    // Calls <control><event> of the window; a failure when it has no such handler.
    void CallHandler(QWidget* window, const char* control, const char* event = "Click");
    void SetControlText(QWidget* window, const char* control, const QString& text);
    void PressKeyOn(QWidget* window, const char* control, const QString& keyName);
    // Posts one half of a key to the control; it arrives after the tick.
    void PostKey(QWidget* window, const char* control, int virtualKey, bool down);
    // Posts a typed character whole: key-down with its character, then key-up.
    void PostChar(QWidget* window, const char* control, QChar c);
    static int CharToVirtualKey(QChar c);
    // One key-down of Enter, delivered after the tick to whatever then has the keyboard.
    void PressEnter();
    void SelectItemByText(QWidget* window, const char* control, const QString& text, int mode);
    void ConfirmMessageBox();
    // Property steps as the original controls behaved: a grid cell or a radio item set from
    // code runs the control's click handler; a list's index does not.
    void SelectGridCell(QWidget* window, const char* grid, int col, int row);
    void SetRadioIndex(QWidget* window, const char* group, int index);
    void SetListIndex(QWidget* window, const char* list, int index);
    void SetCheckBox(QWidget* window, const char* box, bool checked);
    // Grid reading and writing for the scripts.
    vcl::TStringGrid* DemoGrid(QWidget* window, const char* grid) const;
    // The first row (from the first body row) whose cell in Col is Text; -1 when none.
    int FindGridRow(QWidget* window, const char* grid, int col, const QString& text) const;
    void SetGridCell(QWidget* window, const char* grid, int col, int row, const QString& text);
    // Makes a row the current and the top row, without a click.
    void ShowGridRow(QWidget* window, const char* grid, int row);
    // A message a step shows: the clock waits while it is up, so no step runs behind it.
    void DemoMessage(const char* text);
    int RadioIndex(QWidget* window, const char* group) const;
    bool ButtonEnabled(QWidget* window, const char* button) const;
    // Closes a window as its close box would (not through its buttons).
    void CloseWindow(QWidget* window);
    // The main window; a failure without one.
    QWidget* MainWindow() const;
    // Output-window steps: a radio button or check box set on as a click would (its click
    // handler runs when it was off), a window maximised, item Index of a check list ticked
    // without an event, and a list's or combo box's items read.
    void CheckControl(QWidget* window, const char* control);
    void MaximiseWindow(QWidget* window);
    void TickListItem(QWidget* window, const char* list, int index);
    int ListCount(QWidget* window, const char* list) const;
    int ListIndex(QWidget* window, const char* list) const;
    QString ListItemText(QWidget* window, const char* list, int index) const;
    // The item texts of a list or combo box, in their order.
    QStringList ListItems(QWidget* window, const char* list) const;
    // Closes the shown pop-up menu of that component name among the window's children, with
    // no item chosen: the handler that showed it returns normally and runs no command. A
    // failure when no such menu is shown.
    void CloseShownMenu(QWidget* window, const char* menu);

    // Where the last MoveCursorToControl pointed (screen coordinates).
    QPoint cursorPoint() const { return cursorPoint_; }
    // The control the demonstration hovers now.
    QWidget* hovered() const { return hovered_; }

public slots:
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void TrackBar1Change();
    void chkDspWordsClick();
    void sTxtStopClick();
    void sTxtTotal1Click() { StartDemoScene(1); }
    void sTxtTotal2Click() { StartDemoScene(2); }
    void sTxtZTAddClick() { StartDemoScene(11); }
    void sTxtJc2KmsClick() { StartDemoScene(12); }
    void sTxtJcYEClick() { StartDemoScene(13); }
    void sTxtPzSrClick() { StartDemoScene(14); }
    void sTxtPzJcClick() { StartDemoScene(15); }
    void sTxtPzQMClick() { StartDemoScene(16); }
    void sTxtScTotalClick() { StartDemoScene(17); }
    void sTxtPzModiClick() { StartDemoScene(31); }
    void sTxtQtExpClick() { StartDemoScene(32); }
    void sTxtBBClick() { StartDemoScene(33); }
    void sTxtJdy2Click() { StartDemoScene(34); }
    void sTxtOtherClick() { StartDemoScene(39); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // While a scene runs, the user's Esc pauses it in whatever window the scene has open
    // (it would close that window), and a window the scene opens does not block the stop link.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmDemoMemo* memo_ = nullptr;
    bool sceneRunning_ = false;
    bool paused_ = false;
    bool messageUp_ = false;  // a step's own message is up: the clock waits for it
    // The window this one had as its transient parent before a scene's modal window took
    // that place (see keepStopLinkClickable).
    QPointer<QWindow> ownTransientParent_;
    bool transientParentTaken_ = false;
    QRect savedBounds_;
    QString shapeHint_;
    bool boundsSaved_ = false;
    bool compact_ = false;
    bool closed_ = false;
    QPoint cursorPoint_;
    QPointer<QWidget> hovered_;
    SpreadsheetAppHandle DemoSpreadsheetApp;

    void createControls();
    void setDemoFlags(bool on);
    void setSceneRunning(bool on);
    // Makes this window a transient child of the topmost modal window, the one case in which
    // a modal window leaves another window clickable, so the stop link works while a scene's
    // window is up; the scene's end gives the window its own transient parent back.
    void keepStopLinkClickable();
    void releaseStopLink();
    void resetCursors();
    // A modal loop left by a window a step closed is still unwinding beneath the tick.
    static bool modalLoopUnwinding();
    // The scenes (their scripts are in the scene files).
    void runScene();
    void scene1();
    void scene2();
    void scene11();
    void scene12();
    void scene12Part1();
    void scene12Part2();
    void scene12Part3();
    void scene13();
    void PlayVoucherCheckScene();
    void PlayPeriodEndScene();
    // Scene 17 (queries and printing), its eight parts, and scene 34 (the balance table).
    void PlayOutputsScene();
    void PlayVoucherListPart();
    void PlayVoucherStatisticsPart();
    void PlaySubjectSummaryPart();
    void PlayBalanceTablePart();
    void PlayGeneralLedgerPart();
    void PlayDetailLedgerPart();
    void PlayJournalPart();
    void PlayReportsPart();
    void PlayBalanceTableScene();
    // Helpers of the ledger parts: the walk over a list's items, one a tick, and the steps
    // from the print button to the ledger window's close (ticks 12 to 20).
    void walkLedgerList(const char* window, const char* list, int emptyJump);
    void ledgerPrintSteps(const char* window);
    // The opening ticks the three ledger parts share (true when the tick was one of them).
    bool ledgerOpeningSteps(const char* window, const char* image, const char* ledger,
                            int subtitleWidth);
    // The full export (32), the quick-report design (33) and the easily missed places (39).
    void PlayFullExportScene();
    void PlayQuickReportScene();
    void PlayQuickReportItem(int row, int column, const char* text1, const char* text2,
                             const char* text3);
    void PlayEasilyMissedScene();
    // Scene 33's workbook check: finds the demo workbook on the shelf or makes it.
    void findOrMakeDemoQuickReport(TfrmQtBB* window);
    // The demo workbook's name as the shelf lists it.
    QString demoQuickReportListed_;
    // The voucher entry (14) and the correction of a voucher with its check and period end
    // (31), in DemoVoucherScenes.cpp.
    void PlayVoucherEntryScene();
    void PlayVoucherCorrectionScene();
    void PlayVoucherCorrectionPart();
    // The end of a scene's last tick: StopDemo, or the next part inside a multi-part scene.
    void endOfPart();
};

extern TfrmDemo* frmDemo;

// Registers TfrmDemo for the main window's link.
void RegisterDemoWindow();
