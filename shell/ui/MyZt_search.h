#pragma once
// The account-set search: a small borderless box that narrows the account-set selector of
// the window that opened it while the operator types part of a set's name, and restores
// the whole list when the text is emptied. It reads no database; it works on the
// caller's selector and the hidden lists kept in step with it, which the caller hands
// over through ZtSearchHost (not found by component names).
//
// Calling sequence (the caller's pnlZT_filterClick): refill the selector; create
// frmZt_search when empty; set ZtSearchCaller to the caller; place the box over the
// selector; exec() it; delete it and empty frmZt_search; then, when the selector has a
// selected item, run the caller's own selection handler.
#include <QtWidgets/QDialog>
#include <vector>

class QComboBox;
class QPoint;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// What a window with an account-set selector offers the search.
class ZtSearchHost {
public:
    virtual ~ZtSearchHost() = default;
    // The selector: a drop-down list (QComboBox), a list box (QListWidget) or a check
    // list (vcl::TCheckListBox); nullptr when the window has none.
    virtual QWidget* ZtSelector() = 0;
    // The hidden lists whose item i belongs to the selector's item i (0: lstYM0, 1:
    // lstYM1, for example the sets' periods); nullptr when absent.
    virtual QListWidget* ZtParallelList(int /*which*/) { return nullptr; }
};

class TfrmZt_search : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZt_search(QWidget* owner = nullptr);
    ~TfrmZt_search() override;

    QGroupBox* GroupBox1;
    QLineEdit* edtZT_filter;
    QPlainTextEdit* Memo1;
    // The backups of the selector's and the parallel lists' items (text and item data),
    // outside the visible area.
    QListWidget* cmbZT_bak;
    QListWidget* lstYM0_bak;
    QListWidget* lstYM1_bak;

public slots:
    void FormShow();
    void edtZT_filterChange();
    void edtZT_filterDblClick();
    void Memo1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* selector_ = nullptr;
    QListWidget* parallel_[2] = {nullptr, nullptr};
    int memoDesignHeight_ = 0;
    bool closesOn(int key) const;
};

extern TfrmZt_search* frmZt_search;
// The window whose selector is filtered; it implements ZtSearchHost.
extern QWidget* ZtSearchCaller;

// The middle of the calling sequence, shared by every window with a 搜 button: creates
// frmZt_search when empty, sets ZtSearchCaller to Caller, places the box with its top left
// at TopLeft (screen coordinates), shows it modally, then frees it and empties
// frmZt_search. The caller refills its selector before and runs its own selection handler
// after.
void RunZtSearch(QWidget* caller, const QPoint& topLeft);
