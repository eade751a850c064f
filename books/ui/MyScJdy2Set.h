#pragma once
// "格式设置": the layout of the balance table's workbook, asked before each preview or
// export: the title, one of "格式一".."格式九" or "专用于导入到初始余额" (the list offered by the
// table's level and its quantity columns, with a heading sample of the chosen layout), the
// quantity or foreign-amount words, their decimals and whether zero cells stay empty.
//
// The balance-table window creates it on first use and keeps it while it lives, so the
// title, the words, the decimals and the zero option carry over; it sets JdySetFz,
// JdySetDspAll and JdySetSortFz before each showing and reads JdySetOK after it (1 "确定";
// "退出" and the close box leave 0).
#include <QtWidgets/QDialog>

#include "books/BalanceWorkbook.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

extern int JdySetOK;
extern bool JdySetFz;
extern bool JdySetDspAll;
extern bool JdySetSortFz;

class TfrmScJdy2Set : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScJdy2Set(QWidget* owner = nullptr);
    ~TfrmScJdy2Set() override;

    QLabel* Label1;  // "报表标题："
    QLabel* Label2;  // "表头格式："
    QLineEdit* edtTitle;
    TRadioGroup* rdoGrpGS;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    QLabel* Label3;  // "数量或外币"
    TRadioGroup* rdoGrpSW;
    QLabel* Label4;  // "数量/外币小数位数："
    QLabel* Label5;  // "单价/汇率小数位数："
    QLineEdit* edtDot_SL;
    QLineEdit* edtDot_DJ;
    QCheckBox* chkZero;
    QPushButton* btnYes;
    QPushButton* btnNO;

    // The choices as the workbook takes them (layout = chosen item + 1).
    BalanceSheetOptions Options() const;
    // Places the window over the middle of Form (the main window's when none).
    void CentreOver(QWidget* form);
    // The leaving checks of the decimals: false (after the message) keeps the focus.
    bool edtDot_SLExit();
    bool edtDot_DJExit();

public slots:
    void FormCreate();
    void FormShow();
    void btnYesClick();
    void btnNOClick();
    void edtDot_SLKeyPress(char32_t& key);
    void edtDot_DJKeyPress(char32_t& key);
    void rdoGrpSWClick();
    void rdoGrpGSClick();
    void ShowJdyHeaderSample();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

extern TfrmScJdy2Set* frmScJdy2Set;
