#pragma once
// "实用财务小助手": the shelf of handy workbooks in 其他/. The user adds a workbook from
// elsewhere, deletes one, opens one in the desktop's spreadsheet program, and lists the
// sheets of one. Nothing of a workbook is held open by the window.
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmQtXls : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQtXls(QWidget* owner = nullptr);
    ~TfrmQtXls() override;

    QLabel* lblTitle;
    QLabel* Panel1;
    QLabel* Panel2;
    QListWidget* lstXls;
    QPlainTextEdit* Memo1;
    QCheckBox* chkDspSht;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnOpen;
    QPushButton* btnClose;

    // The file dialog of 从外部加入表; tests answer it. Returns "" when cancelled.
    static std::function<std::string()>& ChooseWorkbookToAdd();

public slots:
    void FormCreate();
    void FormClose();
    void btnAddClick();
    void btnDelClick();
    void btnOpenClick();
    void lstXlsClick();
    void lstXlsDblClick();
    void btnCloseClick();

private:
    void showCount();
};

extern TfrmQtXls* frmQtXls;
