#pragma once
// Named points on the code paths that must leave the files whole whatever moment the
// process dies at (replacing a database file, sorting an old flat folder). A test sets a
// hook that each point calls; the hook may end the process there, so the test can see
// what the next start finds. Without a hook a point costs one test of a function object.
#include <functional>
#include <string_view>

using FaultHook = std::function<void(std::string_view point)>;

// Installs Hook (an empty one removes it); returns the hook before it.
FaultHook SetFaultHook(FaultHook hook);
// Calls the hook, if any, with the point's name.
void FaultPoint(std::string_view point);
// Whether a hook is installed: layers that would pay for watching their disk calls (the
// database layer's file shim) watch only then.
bool FaultHookInstalled();
