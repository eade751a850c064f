// A file layer between SQLite and the system's, used only while a fault hook watches the
// disk calls (platform/base/FaultPoint.h): before every call that changes what a database, its
// journal or a super journal holds on disk (a write, a truncation, a sync, a deletion) it passes a
// fault point, so a kill test can end the process before each of them and see what the next
// start finds. Every other call goes straight through.
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/base/FaultPoint.h"
#include "platform/db/Internal.h"

namespace db::detail {

namespace {

const char* const kName = "korvel-fault";

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // the system layer's file, allocated right after this one
    const char* name;    // the last part of the file's name, for the point's name
    bool watched;        // a database, a journal or a super journal: not a temporary file
};

sqlite3_vfs* realVfs() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

void reach(const char* what, const char* name) {
    std::string point = "sqlite: ";
    point += what;
    point += ' ';
    point += name ? name : "?";
    FaultPoint(point);
}

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return shim(f)->real; }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (shim(f)->watched) reach("write", shim(f)->name);
    return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (shim(f)->watched) reach("truncate", shim(f)->name);
    return real(f)->pMethods->xTruncate(real(f), size);
}
// The point is passed, the sync itself left out: the layer serves kill tests only, and what
// a killed process wrote stays in the system's cache whether it was synced or not (only a
// power cut would tell, which no test makes); syncing would make every kill wait on the disk.
int xSync(sqlite3_file* f, int) {
    if (shim(f)->watched) reach("sync", shim(f)->name);
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

// The methods of the real file's version: a version 1 file gets no shared-memory calls.
sqlite3_io_methods methodsOf(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = xShmMap;
        m.xShmLock = xShmLock;
        m.xShmBarrier = xShmBarrier;
        m.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = xFetch;
        m.xUnfetch = xUnfetch;
    }
    return m;
}

const sqlite3_io_methods* methodsFor(int version) {
    static const sqlite3_io_methods v1 = methodsOf(1), v2 = methodsOf(2), v3 = methodsOf(3);
    return version >= 3 ? &v3 : version == 2 ? &v2 : &v1;
}

const char* lastPart(const char* path) {
    if (!path) return nullptr;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* s = shim(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->name = lastPart(name);
    s->watched =
        (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) != 0;
    const int rc = realVfs()->xOpen(realVfs(), name, s->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    s->base.pMethods = s->real->pMethods ? methodsFor(s->real->pMethods->iVersion) : nullptr;
    return rc;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
    reach("delete", lastPart(name));
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
void vDlError(sqlite3_vfs*, int n, char* out) { realVfs()->xDlError(realVfs(), n, out); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return realVfs()->xDlSym(realVfs(), h, sym);
}
void vDlClose(sqlite3_vfs*, void* h) { realVfs()->xDlClose(realVfs(), h); }
int vRandomness(sqlite3_vfs*, int n, char* out) {
    return realVfs()->xRandomness(realVfs(), n, out);
}
int vSleep(sqlite3_vfs*, int micro) { return realVfs()->xSleep(realVfs(), micro); }
int vCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
int vGetLastError(sqlite3_vfs*, int n, char* out) {
    return realVfs()->xGetLastError(realVfs(), n, out);
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

}  // namespace

const char* faultVfsName() {
    static const bool registered = [] {
        static sqlite3_vfs vfs{};
        sqlite3_vfs* base = realVfs();
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(ShimFile)) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = vOpen;
        vfs.xDelete = vDelete;
        vfs.xAccess = vAccess;
        vfs.xFullPathname = vFullPathname;
        vfs.xDlOpen = vDlOpen;
        vfs.xDlError = vDlError;
        vfs.xDlSym = vDlSym;
        vfs.xDlClose = vDlClose;
        vfs.xRandomness = vRandomness;
        vfs.xSleep = vSleep;
        vfs.xCurrentTime = vCurrentTime;
        vfs.xGetLastError = vGetLastError;
        vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kName : nullptr;
}

const char* vfsForNewConnections() { return DiskCallsWatched() ? faultVfsName() : nullptr; }

}  // namespace db::detail
