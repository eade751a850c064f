#pragma once
// The creation window "创建新账套": four pages (the set's name and start period, the unit
// data, the accounting system with its coding rule and chart preview, the confirmation).
// 确定 (ButtonD2Click, which the demonstration drives) checks what was typed and hands it
// to CreateAccountSet, which writes the registry row, the database and the report
// definition as one step; the window closes after a success and stays open after a
// refusal or failure. Pages may be visited in any order; nothing is checked on the way
// but the fields' own checks when they are left.
#include <QtCore/QDate>
#include <QtWidgets/QDialog>
#include <functional>
#include <string>
#include <vector>

#include "accountsets/AccountSetCreation.h"
#include "core/MyToXls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace vcl {
class TProgressBar;
}  // namespace vcl

class TfrmZtAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZtAdd(QWidget* owner = nullptr);
    ~TfrmZtAdd() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    // Page 1.
    QLabel* lblTitleA;
    QWidget* PanelA1;
    QWidget* PanelA2;
    QLineEdit* EditA1;
    QLineEdit* EditA2;
    QLineEdit* EditA3;
    QLabel* PanelA3;
    QPushButton* ButtonA1;
    // Page 2.
    QLabel* lblTitleB;
    QWidget* PanelB1;
    QWidget* PanelB2;
    QLineEdit* EditB1;
    QLineEdit* EditB2;
    QLineEdit* EditB3;
    QLineEdit* EditB4;
    QLineEdit* EditB5;
    QLabel* PanelB5;
    QPushButton* ButtonB1;
    QPushButton* ButtonB2;
    // Page 3.
    QLabel* lblTitleC;
    QListWidget* lstZD;
    QCheckBox* chkPause_zd;
    QLabel* lblKjgs;
    QLineEdit* EditC1;
    vcl::TStringGrid* StringGrid1;
    QLabel* lblC3Memo;
    QPlainTextEdit* MemoC1;
    QPushButton* ButtonC1;
    QPushButton* ButtonC2;
    // Page 4.
    QLabel* lblTitleD;
    QLabel* Label10;
    QLabel* Label3;
    QFrame* Shape1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    vcl::TProgressBar* prgBar1;
    QPushButton* ButtonD1;
    QPushButton* ButtonD2;
    QPushButton* ButtonD3;

    // Today's date, which gives the default start period; tests (and the demonstration's
    // tests) pin it.
    static std::function<QDate()> today;

    // The accounting systems in list order, read at creation.
    std::vector<AccountingSystemRow> SystemQuery;
    // The chosen system's chart as the preview shows it.
    std::vector<TemplateChartLine> PreviewQuery;
    // The chosen system's report template (its stored bbXls), empty without a system.
    std::string TemplateWorkbookName;
    // The report template shown by a double click on the preview.
    SpreadsheetAppHandle TemplateViewApp;

    // Fills lstZD: no system first, then the systems (discontinued ones only when
    // chkPause_zd is ticked); nothing selected.
    void LoadSystemList();
    // The checks before creation; a failure shows its message on its page. True when all pass.
    bool ValidateNewAccountSet();

public slots:
    // Keyboard moves between the fields, and the key filters of the number fields.
    void EditA1KeyUp(int& key, vcl::ShiftState shift);
    void EditA2KeyUp(int& key, vcl::ShiftState shift);
    void EditA3KeyUp(int& key, vcl::ShiftState shift);
    void EditB1KeyUp(int& key, vcl::ShiftState shift);
    void EditB2KeyUp(int& key, vcl::ShiftState shift);
    void EditB3KeyUp(int& key, vcl::ShiftState shift);
    void EditB4KeyUp(int& key, vcl::ShiftState shift);
    void EditB5KeyUp(int& key, vcl::ShiftState shift);
    void lstZDKeyUp(int& key, vcl::ShiftState shift);
    void EditA2KeyPress(char32_t& key);
    void EditA3KeyPress(char32_t& key);
    void EditC1KeyPress(char32_t& key);

    void FormShow();
    void FormClose();
    void ButtonA1Click();
    void ButtonB1Click();
    void ButtonB2Click();
    void ButtonC1Click();
    void ButtonC2Click();
    void ButtonD1Click();
    void ButtonD2Click();
    void ButtonD3Click();
    void EditA1Enter();
    void EditA2Enter();
    void EditA3Enter();
    void EditB1Enter();
    void EditB2Enter();
    void EditB3Enter();
    void EditB4Enter();
    void EditB5Enter();
    void EditC1Enter();
    void EditA2Exit();
    void EditA3Exit();
    void EditC1Exit();
    void lstZDClick();
    void chkPause_zdClick();
    void StringGrid1DblClick();
    // The chart preview: fixed cells centred, the codes and names from the left.
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool checkStartYear();
    bool checkStartMonth();
    bool checkCodingRule();
    void moveFocus(int& key, QWidget* previous, QWidget* next);
    void showGeneralAdvice();
};

extern TfrmZtAdd* frmZtAdd;
