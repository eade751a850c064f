#pragma once
// "12个月科目数据表": the request of the twelve-month subject table on the first page (set,
// period, type, kind, combination and its accounts), checked and run (analysis/
// TwelveMonthTable); the table on the second page, where months, kinds and measures can be
// hidden, a row drills into its ledger, and the table exports to a workbook. Relabelling,
// drill-down and export follow the run's kind, period and combination, whatever the first
// page holds since.
#include <array>

#include "analysis/TwelveMonthTable.h"
#include "analysis/ui/AnalysisWindow.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TCheckListBox;
}

class TfrmSc12M : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmSc12M(QWidget* owner = nullptr);
    ~TfrmSc12M() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* lblTitle;
    QLabel* lblBegin_JzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    TRadioGroup* rdoGrp12LX;
    TRadioGroup* rdoGrpY_M;
    TRadioGroup* rdoGrpKj_Fz;
    TRadioGroup* rdoGrpKj_Fz0;
    vcl::TCheckListBox* chkLstKjkm1;
    TRadioGroup* rdoGrpKj_Fz2;
    QPlainTextEdit* memKj_Fz;
    QListWidget* lstKj_Fz;
    QProgressBar* prgBar1;
    QProgressBar* prgBar2;
    QPushButton* btnYes;
    QPushButton* btnNO;
    QCheckBox* chkLockLeft;
    std::array<QCheckBox*, 12> chkM{};
    QCheckBox* chkQcYe;
    QCheckBox* chkJF;
    QCheckBox* chkDF;
    QCheckBox* chkQmYe;
    QFrame* Panel6;
    QCheckBox* chkSL;
    QCheckBox* chkDJ;
    QCheckBox* chkJE;
    QPushButton* btnToXls;

    int ReportYear = 0, ReportMonth = 0;
    TwelveMonthTable Table;

    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;

public slots:
    void edtYChange();
    void edtMChange();
    void edtYKeyPress(char32_t& key);
    void edtMKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyUp(int& key, vcl::ShiftState shift);
    void rdoGrpKj_FzClick();
    void btnYesClick();
    void btnNOClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGrid1DblClick();
    void chkLockLeftClick();
    void btnToXlsClick();
    void chkM1Click();
    void chkM2Click();
    void chkM3Click();
    void chkM4Click();
    void chkM5Click();
    void chkM6Click();
    void chkM7Click();
    void chkM8Click();
    void chkM9Click();
    void chkM10Click();
    void chkM11Click();
    void chkM12Click();
    void chkQcYeClick();
    void chkJFClick();
    void chkDFClick();
    void chkQmYeClick();
    void chkSLClick();
    void chkDJClick();
    void chkJEClick();

protected:
    void SetChosen() override;
    void CloseWindowQueries() override;

private:
    // The run's advance on the two bars and its row keys in lstKj_Fz.
    class RunProgress : public ITwelveMonthProgress {
    public:
        explicit RunProgress(TfrmSc12M& w) : w_(w) {}
        void Phase(int innerCount) override;
        void Step() override;
        void RowKeys(const std::vector<std::string>& keys) override;

    private:
        TfrmSc12M& w_;
    };
    RunProgress progress_{*this};
    bool filtering_ = false;
    void ApplyColumnFilters();
    TwelveMonthRequest request() const;
};
