#pragma once
// "批量设置会计科目属性": the whole chart as a grid with one column per attribute; a double
// click puts the mark in the wanted column and 保存 writes every marked row. Only leaf
// accounts that no voucher line or balance names may change here: used accounts are shown
// grey and refused (they need the data migration of the account editor). The chart
// window's shortcut menu opens it pinned to its open set and reloads its grids afterwards.
//
// Reads and writes go through BatchAttributes; marks live only in the grid until 保存.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountsets/BatchAttributes.h"
#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/MySelectKm2.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
namespace vcl {
class TStringGrid;
}

class TfrmJcKm2S_set_sx : public QDialog, public PinnedAccountSet {
    Q_OBJECT
public:
    explicit TfrmJcKm2S_set_sx(QWidget* owner = nullptr);
    ~TfrmJcKm2S_set_sx() override;
    void setPinnedAccountSet(const QString& setName) override;

    QLabel* lblTitle;
    QWidget* Panel1;
    QLabel* lblZT;
    QComboBox* cmbZT;
    QLabel* lblYM;
    QWidget* Panel2;
    QLabel* lblSearch;
    QLineEdit* edtSearch;
    QLabel* lblMemo1;
    vcl::TStringGrid* StringGrid1;
    QWidget* Panel3;
    QPushButton* btnSave;
    QPushButton* btnClose;

    // The selector cmbZT (no search), pinned to the set the window was opened for.
    std::unique_ptr<AccountSetSelector> Selector;

    // The grid's columns: 16 the change mark, 17 the stored attribute, 18 the used mark.
    static constexpr int kMarkCol = 16;
    static constexpr int kStoredCol = 17;
    static constexpr int kUsedCol = 18;

    void OpenBatchQueries();
    void SetupBatchGrid();
    void ClearBatchGrid();
    void FillBatchGrid();
    // Whether a row carries a change not yet saved.
    bool HasMarks() const;

public slots:
    void FormShow();
    void FormResize();
    void FormClose();
    void cmbZTSelect();
    void edtSearchChange();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StringGrid1DblClick();
    void btnSaveClick();
    void btnCloseClick();

public slots:
    // Every way of closing (the title bar, 退出&Z, the Escape key) comes through here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    bool setChosen() const;
    int designWidth_ = 0, designHeight_ = 0;
};

extern TfrmJcKm2S_set_sx* frmJcKm2S_set_sx;
extern std::string SetSxSetName;  // the set to preselect and keep (set by the chart window)
extern DbQuery SetSxZtQuery;      // the sets of the selector
extern std::string SetSxDbName;   // database of the chosen set; empty while none is usable
extern std::string SetSxKjgs;
extern int SetSxBeginYear, SetSxBeginMonth, SetSxJzYear, SetSxJzMonth;
extern std::vector<BatchAttributeRow> SetSxRows;  // the chart as last read
