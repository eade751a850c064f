#pragma once
// The account picker: the shared modal window in which the operator picks one leaf
// account of an account set by typing a few letters of its code, pinyin or wubi initials
// or name. Callers set the unit variables below, show the window with ShowModal and,
// after an OK, read the chosen account from SelectKm2Query, which stands on it.
//
// The list is read once per reload (SelectKm2Reload) and narrowed in memory while the
// operator types (shell/PickerList.h); the query itself is never filtered, its cursor is
// placed on the chosen row. 确认 with nothing listed closes with SelectKm2OK 1 and leaves
// the query past its end (Eof, as a walk that found nothing leaves it): a caller reads an
// account only when the query is not at Eof. The 增加、设置 button opens the chart window by its
// class name, pinned to the caller's account set (PinnedAccountSet below).
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/PickerList.h"
#include "shell/ui/ModalRun.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
namespace vcl {
class TStringGrid;
}

// A window that can be told which account set to open and keep (the chart window, when
// the picker opens it): it selects that set in its selector and disables the selector.
class PinnedAccountSet {
public:
    virtual ~PinnedAccountSet() = default;
    virtual void setPinnedAccountSet(const QString& setName) = 0;
};

class TfrmSelectKm2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectKm2(QWidget* owner = nullptr);
    ~TfrmSelectKm2() override;

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* txtInput;
    QLabel* Label2;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel2;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;
    QPushButton* btnSet;
    QPushButton* btnHelp;
    QLabel* lblMemo;

    // Shows the window modally; returns when it is closed (确认 or 取消).
    void ShowModal();

public slots:
    void FormShow();
    void FormClose();
    void txtInputEnter();
    // Key handlers (virtual-key codes, as the design's events).
    void txtInputKeyDown(int& key, vcl::ShiftState shift);
    void txtInputKeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void btnConfirmClick();
    void btnCancelClick();
    void btnSetClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    std::string iniName_;
    std::string imeSelectKJ_;
    bool firstHintShown_ = false;  // [First] First_select_kj existed at creation
    bool helpShown_ = true;        // the next 操作说明 shows the hint
    // The next key release in the input box is not its own (the key that opened the picker, ↑ or
    // ← that brought the keyboard back from the list), until a key is pressed there.
    bool ignoreKeyUp_ = false;
    ModalRun modal_;

    void FormCreate();
    void setUpGrid();
    void fillGrid();
    void applyTypeAhead();
    void showTall(bool tall);
};

// Unit variables; they live as long as the program, the window does not own them.
extern TfrmSelectKm2* frmSelectKm2;
extern std::string SelectKm2DbName;
extern std::string SelectKm2Where;
extern bool SelectKm2Reload;
extern int SelectKm2OK;
extern DbQuery SelectKm2Query;
extern std::string SelectKm2SetName;
extern bool SelectKm2ChartChanged;
extern bool SelectKm2LineRefresh;
extern int SelectKm2TopRow;
extern int SelectKm2Row;
extern int SelectKm2MaxLevel;
extern bool SelectKm2DemoMode;
