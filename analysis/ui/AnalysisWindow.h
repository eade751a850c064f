#pragma once
// The frame of the analysis windows: the account-set selector (a drop-down cmbZT or a
// list lstZT) with its search button 搜, the chosen set kept with its database checked,
// the year and month checks, the right-click that copies a cell or feeds the calculator,
// the "=" key that opens the calculator, help, and the orderly close. The windows read
// only: none of them writes a database or cw.ini.
//
// A window builds its controls, then calls FrameCreate(), which fills the selector,
// connects every control to the handler of its name, fits and centres the window. It
// overrides SetChosen (its work on a chosen set) and CloseWindowQueries.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "analysis/AnalysisGrid.h"
#include "books/OutputFrame.h"
#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QComboBox;
class QListWidget;
class QPushButton;
class WindowKeyPreview;
namespace vcl {
class TStringGrid;
}

// A window's string grid as the analysis tables write it.
class GridAdapter : public IAnalysisGrid {
public:
    explicit GridAdapter(vcl::TStringGrid& grid) : g_(grid) {}
    int rowCount() const override;
    int colCount() const override;
    int fixedRows() const override;
    int fixedCols() const override;
    void setRowCount(int rows) override;
    void setColCount(int cols) override;
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, const std::string& text) override;
    std::vector<std::string> rowCells(int row) const override;
    void setRowCells(int row, const std::vector<std::string>& cells) override;
    int colWidth(int col) const override;
    void setColWidth(int col, int width) override;
    void deleteRow(int row) override;
    void keepRows(const std::vector<bool>& keep) override;

private:
    vcl::TStringGrid& g_;
};

class QTabWidget;

// A grid's row height and a column width of the design (for 1024 x 768), grown as the
// windows are fitted to the screen: by the vertical and the horizontal factor, to the
// nearest pixel, when screen fitting is on and enlarges; never shrunk. The fonts grow with
// the fitting, so rows kept at the design's height would cut their texts.
int FittedRowHeight(int designed);
int FittedColWidth(int designed);

// The two pages the request-and-result windows open on, PageControl1 holding TabSheet1 (the
// request) and TabSheet2 (the result) under the captions given.
QTabWidget* MakeRequestResultPages(QWidget* window, QWidget*& request, QWidget*& result,
                                   const QString& requestCaption, const QString& resultCaption);

// The options of a result grid the user reads but does not type into: rows and columns
// sized with the mouse, no editing, no cell editor; range selection as the window wants.
void SetViewingGridOptions(vcl::TStringGrid& grid, bool rangeSelect);

// How choosing a set whose database file is missing is told: the long message of the
// shared check, the window going on with an empty database name; or the short sentence
// alone, the window taking nothing of the set.
enum class MissingDbReport { Shared, ShortAndStop };
extern const char* const AnalysisMissingDbMessage;  // "账套所对应的数据库不存在!"

class TAnalysisWindow : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    struct Frame {
        SelectorForm selector = SelectorForm::Combo;
        bool includePaused = true;  // paused sets are listed: nothing is written
        bool calculator = true;     // the right-click and the "=" key
        int helpTopic = 0;          // 0: no help
        MissingDbReport missingDb = MissingDbReport::Shared;
    };
    TAnalysisWindow(const Frame& frame, QWidget* owner);
    ~TAnalysisWindow() override;

    int accountSetCount() const override;

    QComboBox* cmbZT = nullptr;
    QListWidget* lstZT = nullptr;
    QPushButton* pnlZT_filter = nullptr;
    vcl::TStringGrid* StringGrid1 = nullptr;

    DbQuery ZtQuery;
    std::unique_ptr<AccountSetSelector> Selector;
    ChosenAccountSet Set;
    // A set is chosen and its database is there.
    bool DataReady() const { return setChosen_ && Set.IsOpen(); }

public slots:
    void cmbZTSelect();
    void lstZTClick();
    void pnlZT_filterClick();
    // The window's key preview: "=" opens the calculator (key = 0: taken).
    void FormKeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1MouseUp(Qt::MouseButton button);
    void btnHelpClick();
    void btnCloseClick();
    void FormClose();

protected:
    void FrameCreate();
    // The chosen set (none when its item stands for no row); the frame has kept it in Set.
    virtual void SetChosen() {}
    virtual void CloseWindowQueries() {}
    // After the search: true runs the selection again (the drop-down windows).
    virtual bool ChooseAfterSearch() const { return true; }
    // The set's name as the selector shows it.
    std::string SetName() const { return Set.name; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // Esc closes none of these windows: only the close button (and its Alt key) does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Frame frame_;
    bool setChosen_ = false;
    bool closed_ = false;
    WindowKeyPreview* keys_ = nullptr;
    void chosen(const std::optional<ChosenAccountSet>& set);
};
