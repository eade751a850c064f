#pragma once
// "导出格式设置": the keys of cw.ini [ExpALL] laid out as a grid, one row per setting and one
// column per kind (凭证, 总账, 明细账[三栏], 明细账[数量], 日记账); a control stands where a kind
// has the key, named after it (cmbPaper_PZ, chkPageOrient_ZZ, edtRowHeight_RJZ …). The
// window shows the saved values, resets to the defaults, saves in the keys' order, and hands
// its values to the export window (Values) whichever button closed it.
//
// Number fields take only what their kind allows while typing and are checked when left
// (the focus stays on a refused field). Nothing is saved without cw.ini.
#include <QtWidgets/QDialog>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmExpFormat2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExpFormat2(QWidget* owner = nullptr);
    ~TfrmExpFormat2() override;

    QLabel* lblMergeMemo;
    QCheckBox* chkAddTo12LJ;
    QCheckBox* chkNO_Fjs;
    QCheckBox* chkPzh2;
    QCheckBox* chkFzCol_PZ;
    QCheckBox* chkMerge_PZ;
    QPushButton* btnSavePara;
    QPushButton* btnDefault;
    QPushButton* btnYES;
    QPushButton* btnNO;

    // Every key's control as text ("1"/"0" for the boxes).
    std::map<std::string, std::string> Values() const;
    // The control of a key (cmb…, chk… or edt… + key); nullptr when none.
    QWidget* ControlOf(const std::string& key) const;

    void SetExpFormatDefaults();
    void LoadExpFormatSettings();
    void SaveExpFormatSettings();

public slots:
    void FormActivate();
    void btnSaveParaClick();
    void btnDefaultClick();
    void btnYESClick();
    void btnNOClick();
    void chkFzCol_PZClick();
    void chkMerge_PZClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::map<std::string, QWidget*> controls_;
    bool loaded_ = false;
    void setValue(const std::string& key, const std::string& text);
};

extern TfrmExpFormat2* frmExpFormat2;
