#pragma once
// The voucher window "凭证输入": one voucher of the chosen account set at a time, its date,
// number, attachments and signers above a grid of lines. The operator browses the vouchers
// of a month, adds, modifies, deletes and renumbers them, and prints the shown one. The
// grid's keys open the summary, account and auxiliary pickers, the line data dialog
// (TfrmPzSr2), the balance pop-up, the detail-ledger view and the calculator; under the
// grid the current line's balance before the voucher is shown (MyPzSrGrid.cpp).
//
// The window holds no rule of its own: every routine below calls the
// voucher-entry logic (vouchers/) on the window's EntryContext, whose grid is StringGrid1
// and whose header is the five header fields; the logic reaches the panels, labels and
// cursor back through EntryView. Tools of later work reach the open window through
// frmPzSr and its public state (DbName, AccountSetQuery, IniName, VoucherQuery,
// EntryModified, EntryMode) and VoucherDemoActive.
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/CalcLines.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"
#include "vouchers/BalanceBeforeVoucher.h"
#include "vouchers/EntryContext.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr_2pzhs_chg.h"

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class TMouseLabel;
class TUpDown;

class TfrmPzSr : public QDialog,
                 public AccountSetListed,
                 public VoucherHeader,
                 public EntryView,
                 public CalcTarget {
    Q_OBJECT
public:
    explicit TfrmPzSr(QWidget* owner = nullptr);
    ~TfrmPzSr() override;

    // ----- Components ------------------------------------------------------------------
    vcl::TStringGrid* StringGrid1;
    QLabel* lblTitle;
    QLabel* lblIsAuto;
    QFrame* Panel1;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QLineEdit* edtD;
    QLineEdit* edtPzh;
    QLineEdit* edtFjs;
    QPushButton* btnFirst;
    QPushButton* btnPre;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QFrame* pnl_custom;
    QPushButton* btn1;
    QPushButton* btn2;
    QPushButton* btn3;
    QPushButton* btn4;
    QPushButton* btn5;
    QPushButton* btn6;
    QFrame* pnl_zfkjzd;
    QLabel* lblPzh2;
    QPushButton* btnGenPzh2;
    QPushButton* btnGenYsFL;
    QPushButton* btnSetYsFL;
    QLabel* Panel2;
    QLabel* Panel9;
    QLabel* Panel3;
    QLabel* Panel4;
    QFrame* Panel8;
    QLabel* lblZG;
    QLabel* lblJZ;
    QLabel* lblSH;
    QLabel* lblZD;
    TMouseLabel* lblModiZD;
    QFrame* Panel5;
    QLabel* lblCurLn;
    QLabel* lblKjdm;
    QLabel* lblKjsx;
    QLabel* lblJfsl;
    QLabel* lblJfdj;
    QLabel* lblDfsl;
    QLabel* lblDfdj;
    QLabel* lblRjz0;
    QLabel* lblRjz1;
    QLabel* lblRjz2;
    QLabel* lblRjz3;
    QLabel* lblYE1;
    QLabel* lblYE2;
    QLabel* lblYE3;
    QLabel* Panel6;
    QPushButton* btnOther;
    QPushButton* btnPrint;
    QFrame* Panel7;
    QPushButton* btnAdd1;
    QPushButton* btnDel1;
    QPushButton* btnModi;
    QPushButton* btnAdd2;
    QPushButton* btnDel2;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnClose;
    TMouseLabel* pnl_dspOther;

    // ----- Public state ------------------------------------------------------------------
    EntryContext Entry;
    std::string& DbName;  // the chosen set's database; empty while none is open
    DbQuery AccountSetQuery;
    // The selector cmbZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    std::string IniName;  // the program folder's cw.ini
    DbQuery& VoucherQuery;
    bool& EntryModified;
    VoucherEntryMode& EntryMode;
    int ChineseIme = 0;
    // The renumbering choice (the dialog unless a caller puts another in).
    RenumberChooser* Chooser;

    // ----- Routines of the window ---------------------------------------------------------
    void SetupVoucherGrid();
    void ClearVoucherGrid();
    void LoadEntrySettings();
    void ApplyEntryMode() override;
    void ShowVoucherTotals();
    void ShowLineDetail();
    void ShowColumnHint();
    void OpenVoucherLines(const std::string& year, const std::string& month,
                          const std::string& number, bool force);
    void LoadVoucherToGrid();
    // The shortcut commands (其他快捷, MyPzSrMenu.cpp): the quick buttons of cw.ini [PzSr]
    // custom, a command by its short name, and the dispatcher of the menu's items.
    void LayoutQuickButtons();
    void RunShortcutByName(const QString& name);
    void RunShortcutMenuItem(QAction* Sender);
    void OpenQuickButtonSettings();
    void CopyCurrentVoucher();
    void ReverseCurrentVoucher();
    void FetchXlsAreaForLine();

    void FormMouseMove(int x, int y);

    // AccountSetListed.
    int accountSetCount() const override;
    // VoucherHeader: the header fields.
    std::string Text(HeaderField field) const override;
    void SetText(HeaderField field, const std::string& text) override;
    // CalcTarget: the grid's current cell.
    int CurrentCol() const override;
    int CurrentRow() const override;
    void SetCell(int col, int row, const std::string& text) override;
    void SetEditText(int col, int row, const std::string& text) override;
    void SetModified() override;

    // ----- The grid: pickers, balances (its events are among the handlers below) ---------
    void AutoBalanceLine(int row);
    // True when a hint was shown.
    bool ShowFirstUseHint();
    void ShowBalanceBeforeVoucher();
    // The shortcut command "保存当前行摘要".
    void SaveLineSummary();
    // The balance figures of the current line's account (kept for the tests and the
    // benchmark; the window forgets them whenever it wrote vouchers).
    BalanceBeforeVoucher Balance;

public slots:
    void FormShow();
    void FormClose();
    void FormClick();
    void FormResize();
    void cmbZTSelect();
    void pnlZT_filterClick();
    void pnl_dspOtherClick();
    // The grid (MyPzSrGrid.cpp): keys, typing, drawing, the mouse, dragged lines.
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1SetEditText(int col, int row, const QString& value);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1MouseDown(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    void StringGrid1RowMoved(int fromIndex, int toIndex);
    void StringGrid1MouseMove();
    void StringGrid1DblClick();
    void StringGrid1Click();
    void StringGrid1Enter();
    void btnHelpClick();
    void btnCloseClick();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void btn6Click();
    void btnGenPzh2Click();
    void btnGenYsFLClick();
    void btnSetYsFLClick();
    void btnOtherClick();
    void lblModiZDClick();
    void btnPrintClick();
    void btnAdd1Click();
    void btnModiClick();
    void btnDel1Click();
    void btnAdd2Click();
    void btnDel2Click();
    void btnSaveClick();
    void btnCancelClick();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    // The header fields: typed characters (digits only), Enter and the arrows between them.
    void edtYKeyPress(char32_t& key);
    void edtMKeyPress(char32_t& key);
    void edtDKeyPress(char32_t& key);
    void edtPzhKeyPress(char32_t& key);
    void edtFjsKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyUp(int& key, vcl::ShiftState shift);
    void edtDKeyUp(int& key, vcl::ShiftState shift);
    void edtPzhKeyUp(int& key, vcl::ShiftState shift);
    void edtFjsKeyUp(int& key, vcl::ShiftState shift);
    void edtYEnter();
    void edtMEnter();
    void edtDEnter();
    void edtPzhEnter();
    void edtFjsEnter();
    bool edtYExit();
    bool edtMExit();
    bool edtDExit();
    bool edtPzhExit();
    bool edtFjsExit();
    void UpDownYMouseUp();
    void UpDownMClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    // EntryView.
    void VoucherCleared() override;
    void VoucherLoaded(const StoredVoucherHead& head) override;
    void TotalsShown(const VoucherTotals& totals) override;
    void MoveGridCursor(int col, int row) override;
    void FocusGrid() override;
    void FocusHeader(HeaderField field) override;
    void ShowHint(const std::string& text) override;
    bool TakePickerListsChanged() override;
    bool DemoActive() const override;
    void StartNewVoucher() override;
    void CloseWindow() override;

private:
    PzhsChgDialogChooser dialogChooser_;
    QMenu* shortcutMenu_ = nullptr;
    // Windows of the shortcut commands kept for the next use; freed when the window closes.
    QPointer<QWidget> templates_, voucherImport_, exchangeDifference_, depreciation_, amortisation_;
    QPointer<QWidget> printSettings_;
    QColor gridFontColour_;
    int enteredCol_ = -1;           // the grid column last selected (the input method follows it)
    QWidget* totalsRow_ = nullptr;  // holds Panel2, Panel9, Panel3 and Panel4
    std::array<int, 6> designColWidths_{};  // the shown columns as designed (and fitted)
    bool showing_ = false;
    bool closed_ = false;

    void FormCreate();
    void buildLayout();
    void bindHeaderFields();
    QLineEdit* headerField(HeaderField field) const;
    bool browsing() const { return Entry.EntryMode == VoucherEntryMode::Browsing; }
    bool setChosen() const;
    void takeChosenSet(const std::optional<ChosenAccountSet>& found);
    bool leaveHeaderField(bool passed, bool loads);
    void headerKeyUp(int key, QWidget* next, QWidget* previous);
    void navigate(int step, QPushButton* pressed);
    bool budgetButtonAllowed(int rightItem);
    void openBudgetWindow(const QString& className, const QString& caption, int rightItem,
                          bool reloadGrid);
    void parkSideTab(bool shown);
    void fillGridWidth();
    void placeTotals();
    void gridRegainsKeyboard();
    void showLineTaken();
    void cursorToCell(int col, int row);
    void gridCellInputMethod(int col);
    void openSummaryPicker(int row);
    void openAccountPicker(int row);
    void openAuxPicker(int row);
    void openLineDialog(int col, int row);
    void openCalculator(int row);
    void showBalancePopup(int row);
    void showLedgerView(int row);
    // MyPzSrMenu.cpp.
    QMenu* buildShortcutMenu();
    void reloadHeaderVoucher();
    void reopenEntryLists();
    void goToVoucher(const std::string& year, const std::string& month, const std::string& number);
    QWidget* shortcutWindow(QPointer<QWidget>& kept, const QString& className, int command);
    void runTemplates(int command);
    void runVoucherImport();
    void runBatchCopy(int kind);
    void runFreeRenumbering();
    void runRenumberingByDate();
    void runRangeDeletion();
    void runCopyOrReverseFound();
    void runPeriodVoucher(int command);
    void runFetchOrAllocation(int command);
    ShortcutToolRequest toolRequest(int command) const;
};

// The 其他快捷 menu while it is shown (the demonstration closes it); nullptr otherwise.
extern QMenu* PzSrOtherMenu;

extern TfrmPzSr* frmPzSr;
// True while the guided demonstration's window is open: the voucher window then opens no
// account set by itself, starts no next voucher after a save and shows no one-time hints.
extern bool VoucherDemoActive;
