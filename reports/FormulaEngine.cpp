/*
 * Routes each formula call to the unit that computes it, while the engine keeps the context and
 * the run data that units share. Prepare hands the context out and then reads the data through
 * Refresh; evaluating a formula calls back into the engine, whose handlers forward to the units.
 * The account flows borrow the tables of CashFlow, so both are prepared and released together.
 */
#include "reports/FormulaEngine.h"

FormulaEngine::FormulaEngine() {
    // The units are given the address of run_, which a copied engine would leave pointing into the
    // old one; the header deletes copying for that reason.
    Cw.UseRunData(&run_);
    Kj.UseRunData(&run_);
    Fz1.UseRunData(&run_);
    Fz.UseRunData(&run_);
    Fz2.UseRunData(&run_);
    CashFlow.UseRunData(&run_);
}

FormulaEngine::~FormulaEngine() { Free(); }

bool FormulaEngine::Prepare(const FormulaContext& context) {
    // Refresh hands no context out, so assigning this public field directly does not reach the
    // units; a new period has to come through here.
    Context = context;
    Cw.SetContext(context);
    Kj.SetContext(context);
    Fz1.SetContext(context);
    Fz.SetContext(context);
    Fz2.SetContext(context);
    CashFlow.SetContext(context);
    AnyFlow.SetContext(context);
    return Refresh();
}

bool FormulaEngine::Refresh() {
    // The sequence units read their lists anew after vouchers were written.
    FreeKjSeqData();
    FreeFzSeqData();
    FreeFzSeq2Data();
    // The chain stops at the first step that fails, and Free then drops what earlier steps had
    // read, so no formula works on half the data.
    if (PrepareCwData() && Prepare1FzData() && PrepareCashFlowData()) return true;
    Free();
    return false;
}

void FormulaEngine::Free() {
    FreeCwData();
    FreeKjSeqData();
    Free1FzData();
    FreeFzSeqData();
    FreeFzSeq2Data();
    FreeCashFlowData();
    CashFlow.MonetaryAccounts.clear();
    run_.Clear();
}

void FormulaEngine::FoldVoucherLine(const PostedLine& line) {
    const RunData::Folded folded = run_.Fold(line);
    // The sign is tested before the cast because -1 as size_t would become a huge row index.
    if (folded.thisYearRow >= 0) CashFlow.RowAdded(false, size_t(folded.thisYearRow));
    if (folded.lastYearRow >= 0) CashFlow.RowAdded(true, size_t(folded.lastYearRow));
    // The sequences' lists are read again when next asked for, as after a Refresh.
    FreeKjSeqData();
    FreeFzSeqData();
    FreeFzSeq2Data();
}

bool FormulaEngine::PrepareCwData() { return Cw.PrepareCwData(); }
bool FormulaEngine::Prepare1FzData() { return Fz1.Prepare1FzData(); }

bool FormulaEngine::PrepareCashFlowData() {
    const bool ok = CashFlow.PrepareCashFlowData();
    // Handed over even when the read failed; Refresh then calls Free, which takes the pointers
    // back.
    AnyFlow.UseTables(&CashFlow.ThisYear(), &CashFlow.LastYear());
    return ok;
}

void FormulaEngine::FreeCwData() { Cw.FreeCwData(); }
void FormulaEngine::FreeKjSeqData() { Kj.FreeKjSeqData(); }
void FormulaEngine::Free1FzData() { Fz1.Free1FzData(); }
void FormulaEngine::FreeFzSeqData() { Fz.FreeFzSeqData(); }
void FormulaEngine::FreeFzSeq2Data() { Fz2.FreeFzSeq2Data(); }

void FormulaEngine::FreeCashFlowData() {
    // The pointers go first, so AnyFlow does not hold tables that are being released; with null
    // tables it answers 0.
    AnyFlow.UseTables(nullptr, nullptr);
    CashFlow.FreeCashFlowData();
}

bool FormulaEngine::CallFormulaFunction(const std::string& callText, std::string& value) {
    return ::CallFormulaFunction(callText, *this, value);
}

bool FormulaEngine::EvalFormula(const std::string& formula, std::string& value,
                                std::string& errorText) {
    return ::EvalFormula(
        formula, value, errorText,
        [this](const std::string& call, std::string& v) { return CallFormulaFunction(call, v); });
}

double FormulaEngine::CalcKmFlow(int periodCode, const std::string& from, const std::string& to) {
    // CalcKmFlow takes the period from this field, not from an argument, so it must be set before
    // the call.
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
    return Kj.ListKmTexts(code, kind);
}

double FormulaEngine::ListKmAmounts(const std::string& code, const std::string& item,
                                    const std::string& month) {
    return Kj.ListKmAmounts(code, item, month);
}

std::string FormulaEngine::ListFzTexts(const std::string& id, int kind) {
    return Fz.ListFzTexts(id, kind);
}

double FormulaEngine::ListFzAmounts(const std::string& id, const std::string& code,
                                    const std::string& item, int mode) {
    return Fz.ListFzAmounts(id, code, item, mode);
}

std::string FormulaEngine::ListFzTexts2(const std::string& id, int kind) {
    return Fz2.ListFzTexts2(id, kind);
}

double FormulaEngine::ListFzAmounts2(const std::string& id, const std::string& code,
                                     const std::string& item, const std::string& month, int mode) {
    return Fz2.ListFzAmounts2(id, code, item, month, mode);
}
