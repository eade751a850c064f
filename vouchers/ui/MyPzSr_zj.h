#pragma once
// The depreciation voucher by hand (自动生成折旧凭证): 确定 writes the month's depreciation of
// the fixed-asset cards as lines into the voucher being added; without an accumulated-
// depreciation account or anything to depreciate the memo explains why and 确定 is disabled.
// Created once and reused.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

extern std::string DeprDbName;
extern std::string DeprSetName;
extern std::string DeprYear;
extern std::string DeprMonth;

class TfrmPzSr_zj : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_zj(QWidget* owner = nullptr);
    ~TfrmPzSr_zj() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override { return {}; }

    QLabel* lblTitle;
    QLabel* lblZtmc;
    QLabel* lblYM;
    QPlainTextEdit* Memo1;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmPzSr_zj* frmPzSr_zj;
