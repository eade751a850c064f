#pragma once
// The frame every output window of the books and the opening balances is built on: an
// account-set selector (a drop-down cmbZT or a list lstZT) with its search box "搜", the
// set's periods, the year and month fields with their up-downs and checks, the result grid
// StringGrid1 with the shared drawing rules, the status labels, the grid search, the
// right-click that copies a cell or feeds the calculator, the "=" key that opens the
// calculator, the grid export, and the orderly close that frees what the window opened.
//
// A window derives from TOutputWindow, builds its own controls in its constructor and
// places the frame's (created here under their component names) among them, then calls
// FormCreate(), which connects every control to the handler of its name. It overrides the
// hooks: ResetWindow (its empty state), AccountSetChosen (its lists), ClearResult (a period
// change), ColumnFormat and SummaryColumn (drawing) or StringGrid1DrawCell (a drawing of its
// own), CloseWindowQueries, and the handlers it has (btnPrintClick, btnToXLSClick …). The
// frame's handlers are slots with the names the demonstration calls (cmbZTSelect,
// pnlZT_filterClick, edtSearchChange, btnCloseClick …).
//
// Output windows only read. The chosen set's database name is empty when its file is
// missing; every step that needs data then does nothing.
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "books/OutputFrame.h"
#include "books/SubjectLists.h"
#include "books/ui/GridPainting.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class TUpDown;
class WindowKeyPreview;

class TOutputWindow : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    // What the frame builds besides the selector, the year and the grid.
    struct FrameParts {
        SelectorForm selector = SelectorForm::Combo;
        bool monthRange = true;   // edtM1, edtM2 with their up-downs
        bool searchField = true;  // "查找：" edtSearch
        bool helpButton = true;   // btnHelp "操作说明"
        // A chosen set puts its bookkeeping year into the year field; the windows that keep
        // the year the user typed, or the one their opener fixed, turn this off.
        bool yearFromSet = true;
        // After the account-set search the set left chosen is shown at once; the list-form
        // windows that show a set only when it is clicked turn this off (the search then
        // drops the chosen set's database name and gives the list the focus).
        bool chooseAfterSearch = true;
        QString gridHint = QString::fromUtf8(kLedgerGridHint);
        // FormShow selects the only set or the default one; a window opened for one set
        // waits for the operator's click instead.
        bool preselect = true;
    };
    explicit TOutputWindow(const FrameParts& parts, QWidget* owner = nullptr);
    ~TOutputWindow() override;

    int accountSetCount() const override;

    // ----- Components of the frame ---------------------------------------------------------
    QLabel* lblTitle;
    QFrame* Panel1;  // the selector and period panel (grey)
    QLabel* lblZT;   // "选择账套：", or the list form's "选择账套( 共 n 个)"
    QComboBox* cmbZT = nullptr;
    QListWidget* lstZT = nullptr;
    QPushButton* pnlZT_filter;  // 搜
    QLabel* lblBeginYM;
    QLabel* lblPeriod;  // "时间区段："
    QLineEdit* edtY1;
    TUpDown* UpDownY1;
    QLineEdit* edtM1 = nullptr;
    TUpDown* UpDownM1 = nullptr;
    QLineEdit* edtM2 = nullptr;
    TUpDown* UpDownM2 = nullptr;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel4;
    QLabel* lblLoading;
    QLabel* lblNOData;
    QLineEdit* edtSearch = nullptr;
    QFrame* Panel5;
    QLabel* lblPanel5;  // Panel5's caption
    QPushButton* btnPrint;
    QPushButton* btnToXLS;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnClose;

    // The account-set query that fills the selector, kept open while the window is.
    DbQuery ZtQuery;
    // The selector (cmbZT or lstZT) with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    // The chosen set; SetChosen() is false before a choice.
    ChosenAccountSet Set;
    bool SetChosen() const { return setChosen_; }
    // A set is chosen and its database is there.
    bool DataReady() const { return setChosen_ && Set.IsOpen(); }
    // The chosen set is the one the selector highlights. Not so before a choice, nor after the
    // search of a window that waits for the operator's click: the selector then highlights
    // the set the search left (or nothing), while the window still shows the set chosen
    // before.
    bool SetHighlighted() const { return setChosen_ && Selector->HighlightsTold(); }

    // The drawing of a cell, for the window and its tests.
    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;

public slots:
    // Key handlers of the period fields (VCL order); a window whose fields move otherwise
    // overrides them.
    virtual void edtY1KeyPress(char32_t& key);
    virtual void edtY1KeyUp(int& key, vcl::ShiftState shift);
    virtual void edtM1KeyPress(char32_t& key);
    virtual void edtM1KeyUp(int& key, vcl::ShiftState shift);
    virtual void edtM2KeyPress(char32_t& key);
    virtual void edtM2KeyUp(int& key, vcl::ShiftState shift);
    // The window's key preview: the "=" key opens the calculator (key = 0: taken).
    void FormKeyDown(int& key, vcl::ShiftState shift);
    // The grid: the shared drawing rules (a window with its own drawing overrides it) and
    // the right-click.
    virtual void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGrid1MouseUp(Qt::MouseButton button);
    void FormShow();
    void FormClose();
    void FormResize();
    void cmbZTSelect();
    void lstZTClick();
    void pnlZT_filterClick();
    void edtSearchChange();
    // The leaving checks; false (after the check's message) keeps the focus in the field. A
    // window whose fields take other ranges, or that clears its result on every leave,
    // overrides them.
    virtual bool edtY1Exit();
    virtual bool edtM1Exit();
    virtual bool edtM2Exit();
    void UpDownY1Changing();
    void UpDownY1MouseUp();
    virtual void StringGrid1DblClick() {}
    virtual void btnPrintClick() {}
    virtual void btnToXLSClick() {}
    virtual void btnHelpClick() {}
    void btnCloseClick();

protected:
    // Steps of the frame's creation after the window built its controls: keyboard layout,
    // hints, up-downs, design size, colours, the selector filled (paused sets included),
    // the window's reset, screen fitting; the controls' handlers connected.
    void FormCreate();

    // The window's empty state: at creation, for a newly chosen set (before its values are
    // read), or when a list's mode changes (the periods kept).
    enum class Reset { Create, NewSet, KeepPeriods };
    virtual void ResetWindow(Reset kind) = 0;
    // The set has been chosen and shown: load the window's lists.
    virtual void AccountSetChosen() {}
    // The year or a month changed: the shown result goes.
    virtual void ClearResult();
    // Drawing: a column's format and the summary column.
    virtual CellFormat ColumnFormat(int col) const;
    virtual int SummaryColumn() const { return 6; }
    // The window's own queries, closed and freed when it closes.
    virtual void CloseWindowQueries() {}

    // Helpers for the windows.
    // Shows lblLoading at once; hides it again.
    void ShowLoading(bool on);
    void ShowNoData(bool on);
    // Runs Fill with the grid's painting held back, so the grid is painted once.
    template <class Fill>
    void FillGrid(Fill fill);
    // The period as integers; none when a field holds no whole number.
    std::optional<LedgerPeriod> CurrentPeriod() const;
    // Writes Entries into a list (checkable for a check list), each carrying its code as
    // item data (Qt::UserRole) and its name (Qt::UserRole + 1).
    static void FillList(QListWidget* list, const std::vector<ListEntry>& entries, bool checkable);
    static std::string ItemCode(const QListWidget* list, int index);
    static std::string ItemName(const QListWidget* list, int index);
    static int TickedCount(const QListWidget* list);
    // Ticks or unticks every item of a check list.
    static void TickAll(QListWidget* list, bool on);
    // Places the selector panel's controls: the selector, 搜 and the periods on the first
    // line, the period fields and then Extras on the second.
    void LayOutPanel1(const std::vector<QWidget*>& extras);
    // The list form's set column, Width wide: pnlZT ("选择账套( 共 n 个)" with 搜 beside it)
    // above lstZT, then Extras below the list.
    QWidget* SetColumn(int width, std::initializer_list<QWidget*> extras = {});
    // The list form's period line in Panel1: "时间区段：", the year with its up-down and
    // "年", the months the window has (start and end month with "月至" and "月", or one
    // month with "月"), then Extras. The set's caption stands elsewhere, so lblBeginYM hides.
    void LayOutPeriodLine(std::initializer_list<QWidget*> extras);
    // What a right-click does with a cell's text: nothing when blank, the number into the
    // open calculator, else the text onto the clipboard with the copy's message.
    void RightClickText(const std::string& text);
    // The grid's export: the file name of the parts and the title as heading.
    void ExportGrid(std::initializer_list<std::string> nameParts, const std::string& heading);
    // The shared sub-windows the window opened, freed when it closes.
    QPointer<QWidget> printSettings_;
    // Remembered values of the period fields, to tell a change from a leave.
    QString lastYear_, lastM1_, lastM2_;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FrameParts parts_;
    bool setChosen_ = false;
    bool closed_ = false;
    QSize designSize_;
    WindowKeyPreview* keyPreview_ = nullptr;
    void buildFrame();
    void bindPeriodFields();
    void setChosen(const std::optional<ChosenAccountSet>& chosen);
    void feedCalculator(const std::string& text);
    void openCalculator();
    void periodChanged(QLineEdit* field, QString& last, bool showNoData);
};

// Only the cells wait for the fill: turning updates of the whole grid back on repainted
// its scroll bars and frame as well, which a bar whose range changes does by itself.
template <class Fill>
void TOutputWindow::FillGrid(Fill fill) {
    QWidget* cells = StringGrid1->viewport();
    const bool updates = cells->updatesEnabled();
    cells->setUpdatesEnabled(false);
    fill();
    cells->setUpdatesEnabled(updates);
    StringGrid1->invalidateGrid();
}
