#pragma once
// The account-set search: a small borderless box that narrows the account-set selector of
// the window that opened it while the operator types part of a set's name, and restores
// the whole list when the text is emptied. It reads no database; it works on the
// caller's selector and the hidden lists kept in step with it, which the caller hands
// over through ZtSearchHost (not found by component names). The windows reach it through
// their selector piece (shell/ui/AccountSetSelector), which refills the selector, places
// the box, runs it and chooses the item selected afterwards.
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
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* selector_ = nullptr;
    QListWidget* parallel_[2] = {nullptr, nullptr};
    int memoDesignHeight_ = 0;
    bool closesOn(int key) const;
};

extern TfrmZt_search* frmZt_search;
// The window whose selector is filtered.
extern QWidget* ZtSearchCaller;
// What offers the selector while the box is shown; when none, the caller itself when it
// implements ZtSearchHost.
extern ZtSearchHost* ZtSearchCallerHost;

// The middle of the calling sequence: creates frmZt_search when empty, sets
// ZtSearchCaller to Caller and ZtSearchCallerHost to Host, places the box with its top left
// at TopLeft (screen coordinates), shows it modally, then frees it and empties
// frmZt_search. The selector piece refills the selector before and chooses the item after.
void RunZtSearch(QWidget* caller, ZtSearchHost* host, const QPoint& topLeft);
