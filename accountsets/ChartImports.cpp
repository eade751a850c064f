/*
 * Keeps the installed import calls in one function-local static that registering replaces and
 * reading returns by reference.
 */
#include "accountsets/ChartImports.h"

namespace {

ChartImportCalls& installed() {
    static ChartImportCalls calls;
    return calls;
}

}  // namespace

void RegisterChartImportCalls(ChartImportCalls calls) { installed() = std::move(calls); }

const ChartImportCalls& RegisteredChartImportCalls() { return installed(); }
