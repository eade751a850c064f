#include "reports/FormulaEngine.h"

FormulaEngine::FormulaEngine() {
    Cw.UseRunData(&run_);
    Fz1.UseRunData(&run_);
    CashFlow.UseRunData(&run_);
}

FormulaEngine::~FormulaEngine() { Free(); }

bool FormulaEngine::Prepare(const FormulaContext& context) {
    Context = context;
    Cw.SetContext(context);
    Fz1.SetContext(context);
    CashFlow.SetContext(context);
    AnyFlow.SetContext(context);
    return Refresh();
}

bool FormulaEngine::Refresh() {
    if (PrepareCwData() && Prepare1FzData() && PrepareCashFlowData()) return true;
    Free();
    return false;
}

void FormulaEngine::Free() {
    FreeCwData();
    Free1FzData();
    FreeCashFlowData();
    run_.Clear();
}

bool FormulaEngine::PrepareCwData() { return Cw.PrepareCwData(); }
bool FormulaEngine::Prepare1FzData() { return Fz1.Prepare1FzData(); }

bool FormulaEngine::PrepareCashFlowData() {
    const bool ok = CashFlow.PrepareCashFlowData();
    AnyFlow.UseTables(&CashFlow.ThisYear(), &CashFlow.LastYear());
    return ok;
}

void FormulaEngine::FreeCwData() { Cw.FreeCwData(); }
void FormulaEngine::Free1FzData() { Fz1.Free1FzData(); }

void FormulaEngine::FreeCashFlowData() {
    AnyFlow.UseTables(nullptr, nullptr);
    CashFlow.FreeCashFlowData();
}

bool FormulaEngine::CallFormulaFunction(const std::string& callText, std::string& value) {
    return ::CallFormulaFunction(callText, *this, value);
}

bool FormulaEngine::EvalFormula(const std::string& formula, std::string& value,
                                std::string& errorText) {
    return ::EvalFormula(formula, value, errorText,
                         [this](const std::string& call, std::string& v) {
                             return CallFormulaFunction(call, v);
                         });
}

double FormulaEngine::CalcKmFlow(int periodCode, const std::string& from, const std::string& to) {
    AnyFlow.FlowPeriodCode = periodCode;
    return AnyFlow.CalcKmFlow(from, to);
}

double FormulaEngine::CalcCashIn(int periodCode, const std::string& accounts) {
    CashFlow.CashPeriodCode = periodCode;
    return CashFlow.CalcCashIn(accounts);
}

double FormulaEngine::CalcCashOut(int periodCode, const std::string& accounts) {
    CashFlow.CashPeriodCode = periodCode;
    return CashFlow.CalcCashOut(accounts);
}

std::string FormulaEngine::ListKmTexts(const std::string& code, int kind) {
    return sequences_ ? sequences_->ListKmTexts(code, kind)
                      : FormulaHandlers::ListKmTexts(code, kind);
}

double FormulaEngine::ListKmAmounts(const std::string& code, const std::string& item,
                                    const std::string& month) {
    return sequences_ ? sequences_->ListKmAmounts(code, item, month)
                      : FormulaHandlers::ListKmAmounts(code, item, month);
}

std::string FormulaEngine::ListFzTexts(const std::string& id, int kind) {
    return sequences_ ? sequences_->ListFzTexts(id, kind) : FormulaHandlers::ListFzTexts(id, kind);
}

double FormulaEngine::ListFzAmounts(const std::string& id, const std::string& code,
                                    const std::string& item, int mode) {
    return sequences_ ? sequences_->ListFzAmounts(id, code, item, mode)
                      : FormulaHandlers::ListFzAmounts(id, code, item, mode);
}

std::string FormulaEngine::ListFzTexts2(const std::string& id, int kind) {
    return sequences_ ? sequences_->ListFzTexts2(id, kind)
                      : FormulaHandlers::ListFzTexts2(id, kind);
}

double FormulaEngine::ListFzAmounts2(const std::string& id, const std::string& code,
                                     const std::string& item, const std::string& month,
                                     int mode) {
    return sequences_ ? sequences_->ListFzAmounts2(id, code, item, month, mode)
                      : FormulaHandlers::ListFzAmounts2(id, code, item, month, mode);
}
