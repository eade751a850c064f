#pragma once
// "期末自动生成凭证的设置【增加】/【修改】": the editor of one automatic-voucher rule of the
// account set the rule list (MyJcAutoPz) shows. The list sets the unit variables below,
// hands the editor what it shows from the start (Prepare), shows the window modally and
// refills itself afterwards when RuleEditorSaved is set.
//
// The common part (category, summary, attachments, validity, timing, save) is in
// MyJcAutoPz_set.cpp; the custom formula grid in MyJcAutoPz_set0.cpp; the sales-cost,
// carry-forward, depreciation, offset and amortisation panels in MyJcAutoPz_set15.cpp; the
// tax sub-entries in MyJcAutoPz_set6.cpp. Every check and write goes through the month-end
// logic (monthend/AutoPz*.h): a save is one transaction, and a failure says "保存失败！" and
// changes nothing.
#include <QtWidgets/QDialog>
#include <optional>
#include <string>
#include <vector>

#include "monthend/AutoPzEditorData.h"
#include "monthend/AutoPzRuleChecks.h"
#include "monthend/AutoPzRuleWriters.h"
#include "monthend/AutoPzRules.h"
#include "platform/vcl/Keys.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;
namespace vcl {
class TCheckListBox;
class TStringGrid;
}  // namespace vcl

// What the rule list hands the editor before showing it: the account set's name for the
// heading and, when a stored rule is modified, that rule as read (its category, summary,
// attachments and timing fill the header; the category cannot change).
struct RuleEditRequest {
    std::string setName;
    std::optional<AutoPzRuleRecord> rule;  // none: a new rule
    // The rule's category (its LB digit); -1 for a new rule or a rule without one.
    int Category() const { return rule && !rule->LB.empty() ? rule->LB[0] - '0' : -1; }
};

class TfrmJcAutoPz_set : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcAutoPz_set(QWidget* owner = nullptr);
    ~TfrmJcAutoPz_set() override;

    // The heading for adding or modifying and, for a stored rule, its header and category.
    void Prepare(const RuleEditRequest& request);

    // ----- The common part
    QLabel* lblTitle;
    QLabel* lblZT;
    QGroupBox* pnl_LB;
    TRadioGroup* rdoGrpLB;
    QPlainTextEdit* memLB;
    QPushButton* btnStudyGS;  // 三分钟学会公式
    QPushButton* btn_6_memo;  // 重要说明
    QWidget* pnl_mc;
    QLineEdit* edtZY0;
    QLineEdit* edtFjs;
    QComboBox* cmb_period;
    QWidget* pnl_period;
    QLabel* lbl_YM1;
    QLineEdit* edt_Y1;
    QLineEdit* edt_M1;
    QLabel* lbl_YM2;
    QLineEdit* edt_Y2;
    QLineEdit* edt_M2;
    TRadioGroup* rdoGrpWhen;
    QWidget* pnl_0;
    QWidget* pnl_1;
    QWidget* pnl_2;
    QWidget* pnl_3;
    QWidget* pnl_4;
    QWidget* pnl_5;
    QWidget* pnl_6;
    QWidget* pnl_btn;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // ----- 自定义类
    QLabel* lbl_0_move;
    vcl::TStringGrid* StrGrd_0_dy;
    QComboBox* cmbKjkm;
    QComboBox* cmbFzkm;

    // ----- 销售成本结转类
    QComboBox* cmb_1_Km_sp;
    QComboBox* cmb_1_Km_sr;
    QComboBox* cmb_1_Km_cb;
    QLabel* lbl_1_Km_sp_sx;
    QLabel* lbl_1_Km_sr_sx;
    QLabel* lbl_1_Km_cb_sx;
    TRadioGroup* rdoGrp_1_Km_dj;
    QPlainTextEdit* mem_1_sm;

    // ----- 通用结转类
    TRadioGroup* rdoGrp_2_ToUseYe;
    TRadioGroup* rdoGrp_2_ToBz;
    vcl::TCheckListBox* chkLst_2_OUT;
    QComboBox* cmb_2_IN;
    QLabel* lbl_2_ToDm_sx;
    TRadioGroup* rdoGrp_2_FX2;
    QPlainTextEdit* mem_2_DspPZ;

    // ----- 计提折旧类, 摊销或预提类
    QPlainTextEdit* mem_3_sm;
    QPlainTextEdit* mem_5_sm;

    // ----- 科目余额对冲类
    QComboBox* cmb_4_fromKM;
    QComboBox* cmb_4_toKM;
    QLabel* lbl_4_fromSX;
    QLabel* lbl_4_toSX;
    TRadioGroup* rdoGrp_4_gz;
    QPlainTextEdit* mem_4_sm;

    // ----- 计提税费类
    QWidget* pnl_6_StrGrd;
    vcl::TStringGrid* StrGrd_6_mc2;
    QPushButton* btn_6_add;
    QPushButton* btn_6_del;
    QPushButton* btn_6_modi;
    QPushButton* btn_6_Sort;
    QWidget* pnl_6_zy1;
    QLineEdit* edt_6_zy1;
    QWidget* pnl_6_FL;
    QComboBox* cmb_6_FL_jf;
    QComboBox* cmb_6_FL_df;
    QComboBox* cmb_6_roundTo;
    QWidget* pnl_6_condi;
    TRadioGroup* rdoGrp_6_condi;
    QWidget* pnl_6_num;
    QTabWidget* pageCtrl_6;
    QWidget* tab_6_condi;
    vcl::TCheckListBox* chkLst_6_condi_km;
    QComboBox* cmb_6_condi_fetchM;
    QComboBox* cmb_6_condi_calcM;
    QWidget* pnl_6_condi_P;
    QLabel* lbl_6_condi_P1;
    QLineEdit* edt_6_condi_P1;
    QLabel* lbl_6_condi_P2;
    QLineEdit* edt_6_condi_P2;
    QWidget* tab_6_num;
    vcl::TCheckListBox* chkLst_6_num_km;
    QComboBox* cmb_6_num_fetchM;
    QComboBox* cmb_6_num_neg;
    QComboBox* cmb_6_num_calcM;
    QWidget* pnl_6_num_calcM1;
    QLabel* lbl_6_num_P1;
    QLineEdit* edt_6_num_P1;
    QLabel* lbl_6_num_P2;
    QLineEdit* edt_6_num_P2;
    QWidget* pnl_6_num_calcM0;
    QLineEdit* edt_6_num_rate;
    QWidget* pnl_6_num_calcM2;
    QLineEdit* edt_6_num_2_P1;
    QLabel* lbl_6_num_2_P2;
    QLineEdit* edt_6_num_2_P2;
    QLineEdit* edt_6_num_2_r1;
    QLineEdit* edt_6_num_2_r2;
    QLabel* lbl_6_num_2_r3;
    QLineEdit* edt_6_num_2_r3;

    // ----- Routines of all categories
    void OpenRuleEditorData();
    bool ValidateRuleHeader();
    RuleHeader CurrentHeader() const;
    std::string LookupAccountField(const std::string& code, const std::string& column) const;
    std::string LookupAuxiliary(const std::string& key, int mode) const;

    // ----- 自定义类
    void FillCustomAccountPicker();
    void LoadCustomLines();
    bool ValidateCustomRule();
    std::vector<CustomRow> CustomGridRows() const;

    // ----- 销售成本结转类 to 摊销或预提类
    void FillSalesCostPickers();
    void LoadSalesCostRule();
    void ShowSalesCostAttribute(QComboBox* picker, QLabel* label);
    bool ValidateSalesCostRule();
    void FillCarryForwardPickers();
    void LoadCarryForwardRule();
    void ShowCarryForwardTargetAttribute();
    void ShowCarryForwardSketch();
    bool ValidateCarryForwardRule();
    void FillOffsetPickers();
    void LoadOffsetRule();
    void ShowOffsetAttribute(QComboBox* picker, QLabel* label);
    bool ValidateOffsetRule();

    // ----- 计提税费类
    void LoadTaxEntries(bool withPickers);
    void ShowTaxEntryPanels(int mode);
    void ClearTaxEntryFields();
    void ShowTaxEntry();
    void EnableTaxEntryGrid(bool on);
    bool ValidateTaxEntry();
    // Writes the rule row and, when asked, the sub-entry; false after "保存失败！".
    bool SaveTaxRule(bool withEntry);

public slots:
    void FormShow();
    void FormClose();
    void rdoGrpLBClick();
    void cmb_periodChange();
    void btnSaveClick();
    void btnCancelClick();
    void btnStudyGSClick();
    void btn_6_memoClick();
    void edtFjsKeyPress(char32_t& key);
    void StrGrd_0_dySelectCell(int col, int row, bool& canSelect);
    void StrGrd_0_dyKeyDown(int& key, vcl::ShiftState shift);
    void StrGrd_0_dyDrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void cmbKjkmSelect();
    void cmbFzkmSelect();
    void cmbKjkmExit();
    void cmbFzkmExit();
    void cmb_1_Km_spSelect();
    void cmb_1_Km_srSelect();
    void cmb_1_Km_cbSelect();
    void cmb_2_INSelect();
    void rdoGrp_2_FX2Click();
    void cmb_4_fromKMSelect();
    void cmb_4_toKMSelect();
    void btn_6_addClick();
    void btn_6_modiClick();
    void btn_6_delClick();
    void btn_6_SortClick();
    void StrGrd_6_mc2Click();
    void StrGrd_6_mc2RowMoved(int from, int to);
    void StrGrd_6_mc2DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                              unsigned state);
    void rdoGrp_6_condiClick();
    void cmb_6_num_calcMChange();
    void cmb_6_condi_calcMChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The views, read once per window when first needed.
    std::optional<std::vector<LeafAccount>> leaves_;
    std::optional<std::vector<ChartAccount>> chart_;
    std::optional<std::vector<AuxSubjectItem>> subjects_;
    std::vector<TaxEntryRow> taxEntries_;
    // The category pickers filled so far.
    bool customFilled_ = false, salesCostFilled_ = false, carryForwardFilled_ = false,
         offsetFilled_ = false, taxFilled_ = false;
    bool shownOnce_ = false;
    // The keyboard to the sub-entry's first step, 子摘要.
    void toFirstStep();

    void buildCommon();
    void buildCustom();
    void buildPickerPanels();
    void buildTax();
    void fillOptionLists();
    void showCategoryPanel(int category);
    void loadValidity();
    void fitPeriodFields();  // the year and month fields as wide as their digits need
    void pickCustomAccount();
    void pickCustomAuxiliary();
    void refillAuxPicker(const QString& accountText);
    void takeAccountChoice();
    void takeAuxChoice();
    bool saveCategory();  // the writers; false after their own message
    const std::vector<LeafAccount>& leaves();
    const std::vector<ChartAccount>& chartAccounts();
    const std::vector<AuxSubjectItem>& subjects();
    db::Database database() const;
};

extern TfrmJcAutoPz_set* frmJcAutoPz_set;

// Set by the rule list before it shows the window, read back after.
extern int RuleEditMode;      // 0 add, 2 modify; in a tax rule also the sub-entry state
extern int RuleNumber;        // bh; -1 for a new rule until its first save
extern int RuleCategory;      // LB; -1 until a category is chosen
extern int RuleEditorSaved;   // 1: the list refills itself
extern int AccountCodeWidth;  // longest account code of the set plus one
// The sub-entry shown in the tax panel ("0" for none) and whether rows were dragged since
// the order was last stored.
extern std::string SelectedTaxEntryId;
extern bool TaxEntryOrderChanged;
