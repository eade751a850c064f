#pragma once
// The formula engine of one run: the context a caller (quick reports, period end) hands
// over, the data units that read the account set, and the calling protocol:
//
//   FormulaEngine engine;
//   if (!engine.Prepare(context)) return;   // every unit reads its data; false: stop
//   engine.EvalFormula(...), engine.CalcCw(...)   // any number of formulas
//   engine.EvalKjSequence(...) ...           // and of sequence formulas
//   engine.Refresh();                        // after writing vouchers, same context
//   engine.Free();                           // or let the engine go
//
// Promises: the data of a run is read by the prepare steps (and a period other than the
// report's when a formula first asks for it) and kept until the next prepare or refresh, so
// a workbook of hundreds of formulas reads the database a few times, not per cell. A
// prepare step that cannot read its data shows the database's message and makes Prepare
// and Refresh return false with everything released. One run at a time per engine, on one
// thread; the engine writes nothing.
#include <string>

#include "reports/FormulaContext.h"
#include "reports/MyFuns_1Fz.h"
#include "reports/MyFuns_AnyFlow.h"
#include "reports/MyFuns_Calc.h"
#include "reports/MyFuns_CashFlow.h"
#include "reports/MyFuns_Cw.h"
#include "reports/MyFuns_Fz.h"
#include "reports/MyFuns_Fz2.h"
#include "reports/MyFuns_Kj.h"

// What a sequence evaluator reports while it walks its rows (a progress bar and its
// label in the windows): the number of rows and the caption "↑　正在提取：" + formula,
// then one step per row.
class SequenceProgress {
public:
    virtual ~SequenceProgress() = default;
    virtual void Begin(int steps, const std::string& caption) = 0;
    virtual void Step() = 0;
};

class FormulaEngine : public FormulaHandlers {
public:
    FormulaEngine();
    ~FormulaEngine() override;
    FormulaEngine(const FormulaEngine&) = delete;
    FormulaEngine& operator=(const FormulaEngine&) = delete;

    FormulaContext Context;
    CwFunctions Cw;                // cw(), JF/DF, YE, km(), unit texts and dates
    FzItemFunctions Fz1;           // 辅助金额, 辅助数量, 辅助单价
    CashFlowFunctions CashFlow;    // 流入, 流出
    AccountFlowFunctions AnyFlow;  // 科目流动
    KjSeqFunctions Kj;             // 会计科目…序列
    FzSeqFunctions Fz;             // 辅助科目…序列
    FzSeq2Functions Fz2;           // 辅助科目…序列2
    int SeqFzCategory = 0;         // the category of the auxiliary sequence evaluated last

    // The protocol: every unit takes its copy of the context and reads its data.
    bool Prepare(const FormulaContext& context);
    // After vouchers were written: the same context, the data read again.
    bool Refresh();
    void Free();
    // A voucher line written after the prepare, folded into the data read so far, so the
    // formulas that follow see it as after a Refresh, without reading the year again (period
    // end writes its automatic vouchers line by line). Nothing when the engine is not
    // prepared.
    void FoldVoucherLine(const PostedLine& line);

    // The protocol's single steps, in the order Prepare runs them.
    bool PrepareCwData();
    bool Prepare1FzData();
    bool PrepareCashFlowData();  // hands its tables to the account flows too
    void FreeCwData();
    void FreeKjSeqData();
    void Free1FzData();
    void FreeFzSeqData();
    void FreeFzSeq2Data();
    void FreeCashFlowData();

    bool EvalFormula(const std::string& formula, std::string& value, std::string& errorText);
    bool CallFormulaFunction(const std::string& callText, std::string& value);

    // A sequence formula into the value list (its size, 3001 for the workbook scans, is the
    // most values it takes): the accounts of the chart (count: the accounts listed, 0 for
    // none), the auxiliary subjects of one category, the subjects of sequence 2 (count: the
    // rows produced; one empty value when there is none). A row whose call fails holds
    // "函数计算出错！", one whose arithmetic fails "四则运算出现错误". False with the error
    // text: "（传入错误！）" for an empty list, the syntax messages, "（四则运算出现错误）",
    // "参数太少".
    bool EvalKjSequence(const std::string& formula, std::vector<std::string>& values, int& count,
                        std::string& errorText, SequenceProgress* progress = nullptr);
    bool EvalFzSequence(const std::string& formula, std::vector<std::string>& values, int& count,
                        std::string& errorText, SequenceProgress* progress = nullptr);
    bool EvalFzSequence2(const std::string& formula, std::vector<std::string>& values, int& count,
                         std::string& errorText, SequenceProgress* progress = nullptr);

    // FormulaHandlers, forwarded to the units.
    std::string GetUnitNameText() override { return Cw.GetUnitNameText(); }
    std::string GetUnitName2Text() override { return Cw.GetUnitName2Text(); }
    std::string GetSupervisorText() override { return Cw.GetSupervisorText(); }
    std::string GetAccountantText() override { return Cw.GetAccountantText(); }
    std::string GetTaxNoText() override { return Cw.GetTaxNoText(); }
    std::string GetYearText(const std::string& flag) override { return Cw.GetYearText(flag); }
    std::string GetMonthText(const std::string& flag) override { return Cw.GetMonthText(flag); }
    std::string GetDayText(const std::string& flag) override { return Cw.GetDayText(flag); }
    std::string GetYearMonthText(const std::string& shift, const std::string& flag) override {
        return Cw.GetYearMonthText(shift, flag);
    }
    std::string GetDateText() override { return Cw.GetDateText(); }
    std::string GetMonthRangeText() override { return Cw.GetMonthRangeText(); }
    std::string GetQuarterText() override { return Cw.GetQuarterText(); }
    std::string GetKmName(const std::string& code, const std::string& mode) override {
        return Cw.GetKmName(code, mode);
    }
    double CalcCw(const std::string& code, const std::string& item, const std::string& month,
                  const std::string& amount1, const std::string& amount2) override {
        return Cw.CalcCw(code, item, month, amount1, amount2);
    }
    double CalcJfDf(int kind, int side, const std::string& code,
                    const std::string& month) override {
        return Cw.CalcJfDf(kind, side, code, month);
    }
    double CalcYe(int kind, const std::string& code, const std::string& month) override {
        return Cw.CalcYe(kind, code, month);
    }
    double CalcFzItem(const std::string& code, const std::string& name, const std::string& item,
                      const std::string& month, const std::string& nameMode, int mode) override {
        return Fz1.CalcFzItem(code, name, item, month, nameMode, mode);
    }
    double CalcKmFlow(int periodCode, const std::string& from, const std::string& to) override;
    double CalcCashIn(int periodCode, const std::string& accounts) override;
    double CalcCashOut(int periodCode, const std::string& accounts) override;
    std::string ListKmTexts(const std::string& code, int kind) override;
    double ListKmAmounts(const std::string& code, const std::string& item,
                         const std::string& month) override;
    std::string ListFzTexts(const std::string& id, int kind) override;
    double ListFzAmounts(const std::string& id, const std::string& code, const std::string& item,
                         int mode) override;
    std::string ListFzTexts2(const std::string& id, int kind) override;
    double ListFzAmounts2(const std::string& id, const std::string& code, const std::string& item,
                          const std::string& month, int mode) override;

private:
    enum class SequenceKind { Accounts, Subjects, Subjects2 };
    bool evalSequence(SequenceKind kind, const std::string& formula,
                      std::vector<std::string>& values, int& count, std::string& errorText,
                      SequenceProgress* progress);
    RunData run_;
};
