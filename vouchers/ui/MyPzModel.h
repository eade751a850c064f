#pragma once
// Voucher templates (凭证模板): in save mode (0) the voucher the voucher window shows is kept
// as a new template under the name typed; in call mode (1) a template's lines are called
// into the voucher window's grid. Both modes list the templates (filtered by name), preview
// a template's lines and delete one.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRect;
namespace vcl {
class TStringGrid;
}

// Set by the caller before the window is shown.
extern std::string PzModelDbName;
extern int PzModelMode;  // 0 save, 1 call

class TfrmPzModel : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzModel(QWidget* owner = nullptr);
    ~TfrmPzModel() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override { return {}; }

    QFrame* Panel0;
    QLineEdit* edtMC;
    QPushButton* btnAdd;
    QPushButton* btnCancel0;
    QListWidget* lstMC;
    QLineEdit* edtFilter;
    vcl::TStringGrid* StringGrid1;
    QPushButton* btnGet;
    QPushButton* btnCancel1;
    QCheckBox* chkCallOut_ZY;
    QCheckBox* chkCallOut_JE;
    QPushButton* btnDel;

public slots:
    void FormShow();
    void lstMCClick();
    void lstMCDblClick();
    void LoadTemplateToGrid();
    void chkCallOut_ZYClick();
    void chkCallOut_JEClick();
    void btnGetClick();
    void btnAddClick();
    void btnCancel0Click();
    void btnCancel1Click();
    void btnDelClick();
    void edtFilterChange();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StringGrid1RowMoved();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void emptyPreview();
    int previewNumber_ = 0;  // the template the preview shows, 0 none
    // The least widths of the preview's summary and account columns (as fitted to the screen).
    int leastSummaryWidth_ = 0;
    int leastAccountWidth_ = 0;
};

extern TfrmPzModel* frmPzModel;
