#pragma once
// What the two opening-balance entry windows share: the grid options while entering and
// while the search field has the focus, where the keyboard coming back from the search puts the
// cursor, Enter ending an edit where it moves nowhere, the row marked changed by a key that lands
// in a cell, the calculator of an amount cell (it sends its total back to the cell it was called
// from), the painting of one cell, and opening a window of the workbook import by class name (the
// stand-in that says "此功能尚未提供" until the import comes).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <optional>
#include <string>

#include "platform/vcl/StringGrid.h"

class QPainter;
class QRect;
class QWidget;

// Column and row sizing, row moving, editing with the editor always shown, tabs and the
// focus drawn; no range selection.
vcl::GridOptions EntryGridOptions();
// While searching: no editing, column and row sizing on.
vcl::GridOptions SearchingGridOptions();

// Notes whether the keyboard comes into Grid by a key (Tab from 查找内容, Shift+Tab) or from code
// while the search hides the cursor's row. The grid itself brings the cursor to the nearest row
// shown below, an account or subject the user did not look for, maybe far from the one found and
// out of sight; the window's Enter step, which the grid runs as the keyboard comes in, asks here
// once and puts the cursor on the row sought (RowSoughtBySearch) instead. A click picks its own
// cell and is no such coming in.
class KeyboardInOnHiddenRow : public QObject {
public:
    explicit KeyboardInOnHiddenRow(vcl::TStringGrid* grid);
    // Whether the keyboard, coming in now, found the cursor's row hidden; false once asked.
    bool take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vcl::TStringGrid* grid_;
    bool hidden_ = false;
};

// The first row from First on that Grid shows; -1 when it shows none.
int FirstRowShown(const vcl::TStringGrid& grid, int first);

// The row a search for Searched points the keyboard to, from row First on: the row whose key
// (KeyCol: the code, the name) is the text searched for, else the first whose key begins with it,
// else the first row shown. The search keeps every row that holds the text anywhere, so the first
// row shown may be another's (3001 searched shows 1403001 first). Case is ignored in ASCII, as
// the search ignores it; -1 when no row is shown.
int RowSoughtBySearch(const vcl::TStringGrid& grid, int first, int keyCol,
                      const std::string& searched);

// Enter where the cursor stays (no row shown below, the last figure of a row that goes on no
// further): the edit ends all the same. The figure stays in its cell, selected in the editor the
// grid always shows, so that the next figure typed takes its place rather than joining it.
void EnterEndsTheEdit(vcl::TStringGrid& grid);

// Delete as a key-press step hears it.
inline constexpr char32_t kDeleteChar = 127;

// Marks Row changed ("*" in MarkCol) for a key that reaches the cursor's cell: Key, the character
// the key-press step let through (0 where it dropped it; kDeleteChar for Delete), typed into the
// cell's open editor. Enter types nothing, and neither does a key the grid heard with no editor
// open (editing off while 查找 had the keyboard): a row marked for it would let 保存 say done
// while storing nothing.
void MarkRowWhereTheKeyLands(vcl::TStringGrid& grid, int markCol, int row, char32_t key);

// "=" in an amount cell: the calculator as the opening-balance caller (kind 9), shown
// modally. A calculator kept for another grid row is freed; the lines stay only when it was
// last opened from this caller for the same row. The total when the operator sent it.
std::optional<std::string> RunEntryCalculator(QWidget* owner, int row);

QColor ButtonFaceColour();
QColor WindowColour();

// Fills the cell and draws its text on one line, vertically centred.
void PaintEntryCell(QPainter& painter, const QRect& rect, const QColor& background,
                    const QColor& text, const QString& shown, Qt::Alignment horizontal);

// "△启用年月：Y年M月", the start period as both entry windows show it.
QString StartPeriodCaption(int beginYear, int beginMonth);

// Creates the import window ClassName (or the stand-in captioned Caption), lets Prepare
// hand it its request, shows it modally and frees it.
void ShowImportWindow(const QString& className, const QString& caption, QWidget* owner,
                      const std::function<void(QWidget*)>& prepare);
