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
// Whether the hook is to see every disk call of the database layer too: each write, sync,
// truncation and deletion of a database file or its journals, and the layer's own copies,
// renames and removals of files. A kill test of a short operation whose every disk call
// matters asks for them; one that kills a long run at its named steps does not, since each
// kill costs a run and a run's disk calls are hundreds. Returns the setting before.
bool WatchDiskCalls(bool watched);
// True while a hook is installed and its disk calls are watched: the database layer passes
// through its file shim only then.
bool DiskCallsWatched();
