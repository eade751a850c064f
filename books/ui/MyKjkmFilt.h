#pragma once
// "科目过滤": the tick list from which the balance table's 自选科目表 takes the subjects to
// show. The caller fills ChkLstKjkm (sorted; each entry the code padded to 20 characters
// and the name, the code kept as item data), shows the window modally and reads the ticks
// when KjkmFiltOK is 1 ("确认"); "放弃" and the close box leave it 0. Ticking nothing and
// confirming means the whole table.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "books/SubjectLists.h"

class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

class TfrmKjkmFilt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKjkmFilt(QWidget* owner = nullptr);
    ~TfrmKjkmFilt() override;

    QLabel* Label1;
    QLabel* Label2;
    vcl::TCheckListBox* ChkLstKjkm;
    QPushButton* btnYes;
    QPushButton* btnNo;

    // Fills the list (emptied first) with the entries, each carrying its code.
    void SetEntries(const std::vector<ListEntry>& entries);
    // The codes of the ticked entries, in the list's order.
    std::vector<std::string> TickedCodes() const;

public slots:
    void FormCreate();
    void btnYesClick();
    void btnNoClick();

protected:
    void reject() override;
};

extern TfrmKjkmFilt* frmKjkmFilt;
extern int KjkmFiltOK;
