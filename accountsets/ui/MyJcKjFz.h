#pragma once
// "会计科目与辅助科目设置": one account set's chart of accounts (left) and its auxiliary
// subjects of one kind (right). The operator picks a set, browses and filters both lists,
// sees which kind of subject an account may use, and starts every change from here: the
// account editor and the subject editor, the deletions, and the shortcut menu 其他快捷
// with the exports, the imports and the batch windows.
//
// The window is the hub of the open set: the editors and the routines of MyJcKm2S work on
// its open queries and unit variables below, which live as long as the program. Opened
// by the launcher's tile and by the account picker's 增加、设置, which pins it to the
// picker's set (PinnedAccountSet): the selector is then disabled.
//
// Reads and writes go through the account sets' logic (ChartView, AccountEditor,
// AuxSubjectEditor, ChartDeletion); the window holds no rule of its own. Functions of
// the shortcut menu that later work provides are opened by class name and say that
// they are not provided until then.
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "accountsets/ChartModel.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MySelectKm2.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class TRadioGroup;
namespace vcl {
class TStringGrid;
}

class TfrmJcKjFz : public QDialog, public AccountSetListed, public PinnedAccountSet {
    Q_OBJECT
public:
    explicit TfrmJcKjFz(QWidget* owner = nullptr);
    ~TfrmJcKjFz() override;
    int accountSetCount() const override;
    void setPinnedAccountSet(const QString& setName) override;
    // The selector cmbZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;

    QLabel* lblTitle;
    QWidget* pnl_top;
    QLabel* lblZT;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;  // 搜
    QLabel* lblKjgs;
    QLabel* lblKj1;
    QLabel* lblKj2;
    QLabel* lblFz1;
    QLabel* lblFz2;
    QWidget* pnl_kj1;
    QCheckBox* chkKJ_use;
    QWidget* pnl_fz1;
    QCheckBox* chkFZ_use;
    TRadioGroup* rdoGrpFzLb;
    vcl::TStringGrid* StrGrd_kj;
    vcl::TStringGrid* StrGrd_fz;
    QLabel* lblCanUse;
    QLabel* lblArrow;
    QLabel* pnl_kj3;
    TRadioGroup* rdoGrpKJ_dsp;
    QLineEdit* edtFilter_kj;
    QPushButton* btnFilter_kj;
    QLabel* pnl_fz3;  // the record count after a fill
    QLineEdit* edtFilter_fz;
    QPushButton* btnFilter_fz;
    QWidget* pnl_kj4;
    QPushButton* btnAdd_kj;
    QPushButton* btnDel_kj;
    QPushButton* btnModi_kj;
    QWidget* pnl_fz4;
    QPushButton* btnAdd_fz;
    QPushButton* btnDel_fz;
    QPushButton* btnModi_fz;
    QWidget* pnlOtherStrip;  // the bare surface between the two button rows
    QWidget* pnl_bottom;
    QLabel* sTxtMemo;
    QLabel* sTxtMemo2;
    QLabel* sTxtMemo3;
    QPushButton* btnOther;
    QPushButton* btnClose;

    // The pop-up menus, built anew at every opening (empty before the first).
    QMenu* JcKjFzShortcutMenu = nullptr;
    QMenu* popKj = nullptr;
    QMenu* popFz = nullptr;

    // Grid set-up, queries and fills.
    void SetChartGridColumns();
    void SetAuxGridColumns();
    void OpenChartQueries();
    void OpenAuxQueries();
    void ClearChartGrid();
    void ClearAuxGrid();
    // Typed: the quick filter's text (blank: the display option decides, or for the
    // subjects every row).
    void LoadChartGrid(const QString& typed);
    void LoadAuxGrid(const QString& typed = QString());
    void ClearGridSelection(vcl::TStringGrid* grid);
    // The colours a cell of either grid is drawn with (the current cell unhighlighted, the
    // used accounts and subjects light blue when their colouring is ticked).
    QColor ChartCellBackground(int col, int row) const;
    QColor AuxCellBackground(int col, int row) const;

    // Deletion and shortcut routines.
    bool FindFirstAccountUse(const std::string& code, std::string& useText);
    bool IsSoleChildAccount(const std::string& code);
    void RunChartShortcut(int position);
    void RunWorkbookImport(int kind);
    void RunAuxFromOtherSet();
    void RunAreaPicker();
    void RunDedication();
    // The chart grid's pop-up item for a sibling (Position 0) or a child (1).
    void AddRelatedAccountClick(int position);
    // The pointer over the window surface at a point of the window.
    void FormMouseMove(int x, int y);

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormClick();
    void btnCloseClick();
    void cmbZTSelect();
    void chkKJ_useClick();
    void chkFZ_useClick();
    void edtFilter_kjChange();
    void btnFilter_kjClick();
    void rdoGrpKJ_dspClick();
    void edtFilter_fzChange();
    void btnFilter_fzClick();
    void StrGrd_kjClick();
    void rdoGrpFzLbClick();
    void StrGrd_kjEnter();
    void StrGrd_fzEnter();
    void StrGrd_kjDblClick();
    void StrGrd_fzDblClick();
    // Scrolling into a grid that has no current row enters it as the keyboard does.
    void StrGrd_kjMouseWheelDown(bool& handled);
    void StrGrd_fzMouseWheelDown(bool& handled);
    // Right button in a grid at a viewport point: the row under it becomes current and
    // the grid's pop-up menu opens.
    void StrGrd_kjMouseDown(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    void StrGrd_fzMouseDown(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    // Any key on a card kind's subject points to the batch windows.
    void StrGrd_fzKeyDown(int& key, vcl::ShiftState shift);
    void StrGrd_kjDrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StrGrd_fzDrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    // Enter in a quick filter runs it.
    void edtFilter_kjKeyUp(int& key, vcl::ShiftState shift);
    void edtFilter_fzKeyUp(int& key, vcl::ShiftState shift);
    void sTxtMemoClick();
    void sTxtMemo2Click();
    void sTxtMemo3Click();
    void pnlZT_filterClick();
    void btnAdd_kjClick();
    void btnModi_kjClick();
    void btnDel_kjClick();
    void btnAdd_fzClick();
    void btnModi_fzClick();
    void btnDel_fzClick();
    void btnOtherClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    bool setOpen() const;  // a set is chosen and its database known
    QString setName() const;
    // Row 1 made current in a grid with no current row; true when it was.
    bool enterGrid(vcl::TStringGrid* grid);
    void drawCell(vcl::TStringGrid* grid, QPainter& p, int col, int row, const QRect& rect);
    void standardAuxHints();
    void reloadChart(bool resetOption);
    void selectChartRow(int row);
    void selectChartCode(const QString& code);
    // Puts the cursor on Row, column 1 (a row that is gone: the last); true when that is
    // another cell than before, so that the grid ran its click.
    bool selectRow(vcl::TStringGrid* grid, int row);
    // The chart grid filled again under the cursor: the right half tells of the row now there.
    void chartRefilled();
    void afterAuxEdit(int auxKind);
    void afterBatchImport(int kindIndex);
    void loadUsedAux();
    void openLaterWindow(const QString& className, const QString& caption, bool pinned);
    bool filling_ = false;
    bool menuOpen_ = false;
    // The dedication window, kept between uses until it changed something.
    QPointer<QWidget> dedication_;
};

extern TfrmJcKjFz* frmJcKjFz;

// Unit variables of the chart window, kept while the program runs.
extern std::string JcKjFzSetName;  // set to open and pin at the next showing
extern DbQuery JcKjFzZtQuery;      // the listed account sets, in selector order
extern std::string JcKjFzDbName;   // database file of the open set; empty: none usable
extern std::string JcKjFzKjgs;     // its coding rule
extern int JcKjFzBeginYear;
extern int JcKjFzBeginMonth;
extern int JcKjFzZdLX;  // 1 for government accounting, 0 when unreadable
extern int JcKjFzCodeLength;
extern std::array<int, 8> JcKjFzLevelLen;                // index k-1: the segment length of level k
extern std::array<int, 8> JcKjFzCumLen;                  // index k-1: the code length up to level k
extern DbQuery JcKjFzChartQuery;                         // the whole chart in code order, updatable
extern std::optional<UsedAccountCodes> JcKjFzUsedCodes;  // open while loaded
extern DbQuery JcKjFzAuxQuery;  // the subjects of the kind shown, ordered by name
extern std::optional<UsedAuxSubjects> JcKjFzUsedAux;  // read when a kind is first shown
extern std::string JcKjFzAuxFilter;                   // the condition of the kind shown
// The kind of the last account click; -1 none; -21, -22, -23 after adding, deleting and
// modifying a subject, so that the next account click always reloads.
extern int JcKjFzAuxKind;
