#include "platform/base/FaultPoint.h"

#include <utility>

namespace {

FaultHook& hook() {
    static FaultHook h;
    return h;
}

}  // namespace

FaultHook SetFaultHook(FaultHook h) { return std::exchange(hook(), std::move(h)); }

void FaultPoint(std::string_view point) {
    if (hook()) hook()(point);
}

bool FaultHookInstalled() { return bool(hook()); }
