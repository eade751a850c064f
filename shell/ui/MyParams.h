#pragma once
// The run parameters: the program-wide preferences kept in cw.ini, [Screen] (how every
// window is scaled and which font it uses) and [RunParams] (spreadsheet preference,
// voucher-entry conveniences, line order, multi-month period end, input methods). Screen
// changes are written and applied to the main window at once and stay when the window is
// left with 退出; the [RunParams] keys are written only by 保存. The values and their
// defaults are in shell/RunParams.h.
#include <QtCore/QSize>
#include <QtWidgets/QDialog>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

// A framed group of radio buttons with an item index, as the design's radio groups.
class TRadioGroup;

class TfrmParams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParams(QWidget* owner = nullptr);
    ~TfrmParams() override;

    QLabel* Label1;
    // Screen.
    QFrame* Panel6;
    QCheckBox* chkFit2Screen;
    TRadioGroup* rdoGrpWhichMode;
    QLabel* lblSrlBar;
    QScrollBar* SrlBarTimes;
    QLabel* lblMemoScr1;
    QCheckBox* chkFontBold;
    QCheckBox* chkFontAdd1;
    QLabel* Label13;
    QComboBox* cmbFontName;
    QLabel* Label14;
    QLabel* pnlFontColor;
    QLabel* lblMemoScr2;
    QColorDialog* ColorDialog1;
    // Spreadsheet.
    QFrame* Panel1;
    QLabel* Label4;
    QRadioButton* rdoXLS;
    QRadioButton* rdoWPS;
    QLabel* Label10;
    QLabel* Label11;
    // Voucher entry.
    QFrame* Panel5;
    QCheckBox* chkAutoBalance;
    QCheckBox* chkAutoAddPZ;
    QCheckBox* chkShowMultiJD;
    QLabel* lblMultiJD;
    QCheckBox* chkPZOrder;
    QLabel* lblPZOrder;
    // Period end.
    QFrame* Panel2;
    QCheckBox* chkQM_multimon;
    // Input methods.
    QFrame* Panel3;
    QLabel* Label9;
    QComboBox* cmbIME;
    QCheckBox* chkIME_force;
    TRadioGroup* rdoGrpKJ_IME;
    TRadioGroup* rdoGrpFZ_IME;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;

    int whichModeIndex() const;
    int accountImeIndex() const;
    int auxImeIndex() const;

public slots:
    void btnConfirmClick();
    void btnCancelClick();
    void chkFit2ScreenClick();
    void chkFontBoldClick();
    void chkFontAdd1Click();
    void cmbFontNameChange();
    void rdoGrpWhichModeClick();
    void SrlBarTimesChange();
    void pnlFontColorClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string iniName_;
    bool loading_ = true;
    double appliedScaleX_ = 1.0, appliedScaleY_ = 1.0;
    bool appliedFit_ = false, appliedBold_ = false, appliedPlusOne_ = false;

    void FormCreate();
    void ApplyScreenSettings();
    void showFitState();
    void setFontColorCaption(int colour);
};

extern TfrmParams* frmParams;
// The size of the screen the window describes: the primary screen's; a test may give
// another one.
extern std::function<QSize()> ParamsScreenSize;
