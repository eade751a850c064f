/*
 * Keeps the hook and the watch flag in function-local statics, so both are ready even when another
 * file's static initialiser reaches a point first.
 */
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

namespace {

bool& watching() {
    static bool w = false;
    return w;
}

}  // namespace

bool WatchDiskCalls(bool watched) { return std::exchange(watching(), watched); }

bool DiskCallsWatched() { return watching() && bool(hook()); }
