#pragma once
// "多 栏 明 细 账": one year of the ledger of a parent subject, its own columns followed by
// one analysis column per child subject on the debit side, the credit side or both, on the
// output-window frame (combo form). The user picks a set, the year and months, then clicks
// a parent of the list; ticks have no use here. 分析方向 and 锁定至摘要列 only change the
// display, 按科目名称排序 rebuilds the rows from the open queries; a double click on a voucher
// row shows the voucher. 预览及打印表格内容 and 导出表格内容到Excel write the grid as a
// formatted ledger page.
//
// The start month is always 1: the cumulative rows add up the month totals shown.
#include "books/MultiColumnLedger.h"
#include "books/ui/OutputWindow.h"
#include "core/MyToXls.h"

class QCheckBox;
class TRadioGroup;
namespace vcl {
class TCheckListBox;
}

class TfrmScMx3 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScMx3(QWidget* owner = nullptr);
    ~TfrmScMx3() override;

    QLabel* lblFX;  // "分析方向："
    TRadioGroup* rdoFX;
    TRadioGroup* rdoSort;
    QFrame* Panel2;
    TRadioGroup* rdoGrpKjkmUse;
    QLineEdit* edtFilter_Kjkm;
    QPushButton* btnFilter_Kjkm;
    vcl::TCheckListBox* chkLstKjdm;
    QFrame* Panel3;
    QLabel* lblPanel3;  // Panel3's caption: "当前科目" or the clicked subject
    QCheckBox* chkLockToZY;
    QLabel* lblYeFx;

    // The window's state.
    DbQuery ChartQuery;
    MultiColumnQueries Queries;
    AnalysisColumns Columns;
    std::optional<MultiColumnParent> Parent;
    std::string SubjectItem;  // the clicked list item's text
    SpreadsheetAppHandle ExcelApp;
    // How many times the result queries were opened (a display change opens none).
    int QueryRuns = 0;

    // Operations of the window.
    void ResetMultiColumnWindow();
    void FillParentSubjectList(int mode, const std::string& filter);
    void QueryMultiColumnLedger();
    void InitMultiColumnGrid();
    void ApplyAnalysisDirection();
    // The analysis columns a change of side set back to the design's width, fitted again.
    void FitAnalysisColumns();
    void LockGridToSummary();
    void FillMultiColumnLedger(std::vector<std::vector<std::string>> spareRows = {});
    void PreviewOrExportMultiColumn(bool exportIt);

    bool edtM1Exit() override;

public slots:
    void rdoGrpKjkmUseClick();
    void edtFilter_KjkmKeyUp(int& key, vcl::ShiftState shift);
    void btnFilter_KjkmClick();
    void chkLstKjdmClick();
    void rdoFXClick();
    void rdoSortClick();
    void chkLockToZYClick();
    void StringGrid1DblClick() override;
    void btnPrintClick() override;
    void btnToXLSClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    CellFormat ColumnFormat(int col) const override;
    void CloseWindowQueries() override;

private:
    int lastUse_ = 0;
    std::string lastFilter_;
    bool startYearCase() const;
    int analysisCount() const { return int(Columns.size()); }
};

extern TfrmScMx3* frmScMx3;
