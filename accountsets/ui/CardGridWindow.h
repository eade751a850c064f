#pragma once
// What the two card windows share, 录入固定资产信息 (TfrmJcFz2S_set_gdzc) and
// 录入摊销或预提的基本信息 (TfrmJcFz2S_set_dtyt): the set selector pinned to the chart
// window's set, the grid with two header rows whose captions run across pairs of
// columns, the fixed columns switched by chkLockToMC, the search that colours matching
// cells (while it has the keyboard the grid takes no typing, until the keyboard comes back to the
// grid), the limits of what a cell takes, the question on leaving with changed rows,
// the export, and the layout that follows the window's size.
//
// Each window builds its own columns, keys, pickers and saving; this base only calls
// back for what differs (the column table, loading the grid, extra cell colours).
// Reads and writes go through the account sets' logic (accountsets/CardGrids.h).
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountsets/CardGrids.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/MySelectKm2.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CardGridWindow : public QDialog, public PinnedAccountSet {
    Q_OBJECT
public:
    ~CardGridWindow() override;

    QLabel* lblTitle;
    QFrame* Panel1;
    QLabel* Label2;  // 选择账套：
    QComboBox* cmbZT;
    QCheckBox* chkLockToMC;
    QLabel* Label3;  // 查找：
    QLineEdit* edtSearch;
    QLabel* lblYM;
    QLabel* lblF5;
    vcl::TStringGrid* StringGrid1;
    QFrame* pnl_memo;
    QPlainTextEdit* Memo1;
    QFrame* Panel2;
    QPushButton* btnToXLS;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // The selector cmbZT (no search), pinned to the set the window was opened for.
    std::unique_ptr<AccountSetSelector> Selector;

    // A set is chosen: an item of the selector and its database.
    bool SetChosen() const;
    const std::string& DbName() const { return dbName_; }

public slots:
    virtual void FormShow() = 0;
    void cmbZTSelect();
    void chkLockToMCClick();
    void edtSearchChange();
    void edtSearchEnter();
    // The cell painter of the grid.
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);
    void StringGrid1Click();
    void btnCancelClick();
    void btnToXLSClick();
    void FormResize();

protected:
    // What tells the two grids apart.
    struct GridShape {
        int columns;
        int markCol;
        int fixedCols;                           // fixed columns normally
        int lockedFixedCols;                     // and while chkLockToMC is ticked
        std::vector<std::pair<int, int>> pairs;  // captions drawn across two columns
        std::vector<int> numberCols;             // shown as "%12.2n"
        const char* exportSuffix;                // after the set's name
        const char* exportHeading;
    };
    CardGridWindow(QWidget* owner, const GridShape& shape);

    virtual const CardColumn& Column(int col) const = 0;
    // The width a column has now (the descriptive columns may be switched off).
    virtual int ColumnWidth(int col) const { return Column(col).width; }
    // Fills the grid from the set's queries.
    virtual void LoadGrid() = 0;
    // The column where the keyboard starts on a card's row (where Enter goes on to from the
    // end of the row above).
    virtual int FirstEntryCol() const = 0;
    // The chosen set's name, for the window's unit variable.
    virtual void SetChosenSetName(const std::string& name) = 0;
    // A window's own colouring of a data cell; true when it decided the colours.
    virtual bool SpecialCellColours(int col, int row, QColor& back, QColor& text) const;

    // Shared steps of the windows' showing: the selector filled and pinned to PinnedName.
    void ShowForSet(const std::string& pinnedName);
    void SetGridColumns();
    virtual void ClearGrid();
    void ReleaseQueries();
    // The grid's editor shows the current cell's text again (after code changed it).
    void RefreshEditor();
    // The current data row, or -1.
    int CurrentDataRow() const;
    void MarkRow(int row);
    // The common part of a key typed into the grid: the limit of text and digit cells and
    // the numeric filters. Key becomes 0 when refused.
    void FilterTypedKey(int col, char32_t& key);
    // The cell a refused save names (a year or month out of range): the cursor and the keyboard go
    // there, so that the operator types the right value where the message points.
    virtual void ShowRefusedCell(const CardCell& cell);
    // The next visible column right of Col in the row, -1 when none.
    int NextVisibleCol(int col) const;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    GridShape shape_;
    DbQuery ztQuery_;
    CardSetQueries queries_;
    std::string cardsSql_;
    std::string dbName_, setName_, beginYear_, beginMonth_, jzYear_, jzMonth_;
    int designWidth_ = 0, designHeight_ = 0;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    void drawHeadings(QPainter& canvas);
    bool matchesSearch(const std::string& text) const;
};
