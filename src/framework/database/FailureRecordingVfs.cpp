/*
 * Registers an SQLite VFS that forwards its calls to the default one and, between startRecording
 * and stopRecording, keeps the first failing result code. SQLite opens a file through xOpen, which
 * places a small wrapper in front of the real file; the file methods then find the real file
 * through that wrapper. One State for the whole process holds the real VFS, the two tables given
 * to SQLite and the recording, so a recording hears failures from every connection using this
 * layer. The callbacks need State::real, which the first call of name() sets.
 */
#include "framework/database/FailureRecordingVfs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace FailureRecordingVfs {

namespace {

// SQLite keeps the addresses of vfs and methods, so this object must neither move nor be destroyed
// while connections use the layer.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    bool recording = false;
    int first = SQLITE_OK;
};

State& state()
{
    static State s;
    return s;
}

// The engine's file followed in memory by the real layer's file.
struct File {
    // Must stay the first member: SQLite passes a pointer to it, and realFile casts that pointer
    // back to File.
    sqlite3_file base;
    // Points into the same block of memory, just behind this struct, so it is never freed on its
    // own.
    sqlite3_file* real;
};

sqlite3_file* realFile(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

// Hands the code back unchanged, so a forwarding method can return through it. The low byte of an
// extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10,
// SQLITE_IOERR. The test uses the low byte, but the whole code is stored. Once first is set, later
// failures leave it alone.
int note(int rc)
{
    State& s = state();
    // A short read is how the layer reports reading past the end, which the
    // engine expects; it is no failure.
    if (s.recording && s.first == SQLITE_OK && (rc & 0xff) != SQLITE_OK &&
        rc != SQLITE_IOERR_SHORT_READ)
        s.first = rc;
    return rc;
}

// Frees no memory: SQLite allocated the block that holds both the wrapper and the real file.
int xClose(sqlite3_file* file)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xClose(real));
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xRead(real, buffer, amount, offset));
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xWrite(real, buffer, amount, offset));
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xTruncate(real, size));
}

int xSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xSync(real, flags));
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xFileSize(real, size));
}

// A refused lock counts as a failure too, so SQLITE_BUSY can be the code a recording answers.
int xLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xLock(real, level));
}

int xUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xUnlock(real, level));
}

int xCheckReservedLock(sqlite3_file* file, int* out)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xCheckReservedLock(real, out));
}

// Answers "not handled" for most requests as a matter of course: not noted.
int xFileControl(sqlite3_file* file, int op, void* arg)
{
    sqlite3_file* real = realFile(file);
    return real->pMethods->xFileControl(real, op, arg);
}

// Answers a size in bytes, not a result code, so it must not pass through note.
int xSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realFile(file);
    return real->pMethods->xSectorSize(real);
}

// Answers a mask of SQLITE_IOCAP bits; in note, a bit set in the low byte would look like an
// error.
int xDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realFile(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// The shared-memory methods belong to version 2 of the method table, xFetch and xUnfetch to
// version 3; SQLite calls them only if iVersion says they exist.
int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xShmMap(real, region, size, extend, out));
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xShmLock(real, offset, n, flags));
}

void xShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realFile(file);
    real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xShmUnmap(real, deleteFlag));
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xFetch(real, offset, amount, out));
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = realFile(file);
    return note(real->pMethods->xUnfetch(real, offset, page));
}

int xOpen(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = state();
    File* wrapper = reinterpret_cast<File*>(file);
    // The real file starts right after the wrapper, in the extra room that registerLayer asks for
    // through szOsFile.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // SQLite calls xClose even after a failed xOpen if pMethods is set, so it stays null until the
    // real layer has set its own.
    wrapper->base.pMethods = nullptr;
    // The real VFS is passed its own structure, not this layer's, because it may read fields such
    // as pAppData, which is null here.
    const int rc = note(s.real->xOpen(s.real, path, wrapper->real, flags, outFlags));
    // Only a file the real layer opened may be closed through this one.
    if (wrapper->real->pMethods) {
        s.methods.iVersion = wrapper->real->pMethods->iVersion;
        wrapper->base.pMethods = &s.methods;
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* path, int syncDir)
{
    sqlite3_vfs* real = state().real;
    return note(real->xDelete(real, path, syncDir));
}

// A missing file is no failure: the call succeeds and says so through out, so nothing is noted for
// it.
int xAccess(sqlite3_vfs*, const char* path, int flags, int* out)
{
    sqlite3_vfs* real = state().real;
    return note(real->xAccess(real, path, flags, out));
}

int xFullPathname(sqlite3_vfs*, const char* path, int size, char* out)
{
    sqlite3_vfs* real = state().real;
    return note(real->xFullPathname(real, path, size, out));
}

void* xDlOpen(sqlite3_vfs*, const char* path)
{
    sqlite3_vfs* real = state().real;
    return real->xDlOpen(real, path);
}

void xDlError(sqlite3_vfs*, int size, char* out)
{
    sqlite3_vfs* real = state().real;
    real->xDlError(real, size, out);
}

void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    sqlite3_vfs* real = state().real;
    return real->xDlSym(real, handle, symbol);
}

void xDlClose(sqlite3_vfs*, void* handle)
{
    sqlite3_vfs* real = state().real;
    real->xDlClose(real, handle);
}

// Answers the number of bytes produced, not a result code, so it is not noted.
int xRandomness(sqlite3_vfs*, int size, char* out)
{
    sqlite3_vfs* real = state().real;
    return real->xRandomness(real, size, out);
}

int xSleep(sqlite3_vfs*, int microseconds)
{
    sqlite3_vfs* real = state().real;
    return real->xSleep(real, microseconds);
}

int xCurrentTime(sqlite3_vfs*, double* out)
{
    sqlite3_vfs* real = state().real;
    return real->xCurrentTime(real, out);
}

int xGetLastError(sqlite3_vfs*, int size, char* out)
{
    sqlite3_vfs* real = state().real;
    return real->xGetLastError(real, size, out);
}

int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    sqlite3_vfs* real = state().real;
    return real->xCurrentTimeInt64(real, out);
}

int xSetSystemCall(sqlite3_vfs*, const char* callName, sqlite3_syscall_ptr call)
{
    sqlite3_vfs* real = state().real;
    return real->xSetSystemCall(real, callName, call);
}

sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* callName)
{
    sqlite3_vfs* real = state().real;
    return real->xGetSystemCall(real, callName);
}

const char* xNextSystemCall(sqlite3_vfs*, const char* callName)
{
    sqlite3_vfs* real = state().real;
    return real->xNextSystemCall(real, callName);
}

// Shared by failingOpen and the function that sets it; while it is empty, no open is made to fail.
std::function<bool(const char*)>& readWriteOpenFailure()
{
    static std::function<bool(const char*)> fails;
    return fails;
}

// The unix layer's own open, which the layer calls through its table of
// system calls.
using OpenCall = int (*)(const char*, int, int);
// Null until the test hook is first used; afterwards it keeps the open call that failingOpen
// passes on to and that is put back at the end.
OpenCall realOpen = nullptr;

int failingOpen(const char* path, int flags, int mode)
{
    // O_ACCMODE cuts the access mode out of the flags, so O_RDWR | O_CREAT matches while O_RDONLY
    // does not.
    if ((flags & O_ACCMODE) == O_RDWR && readWriteOpenFailure() && readWriteOpenFailure()(path)) {
        // The unix layer looks at errno after a result of -1, as it would after a real failed
        // open.
        errno = EIO;
        return -1;
    }
    return realOpen(path, flags, mode);
}

constexpr const char* vfsName = "bw-failure-recording";

bool registerLayer()
{
    State& s = state();
    // Null asks for the default VFS. This layer is registered as a non-default one, so it does not
    // take that place itself.
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real)
        return false;
    // The version is set by xOpen to that of the real file's methods: the
    // engine asks it before using the newer methods, which then exist.
    s.methods = {1,
                 xClose,
                 xRead,
                 xWrite,
                 xTruncate,
                 xSync,
                 xFileSize,
                 xLock,
                 xUnlock,
                 xCheckReservedLock,
                 xFileControl,
                 xSectorSize,
                 xDeviceCharacteristics,
                 xShmMap,
                 xShmLock,
                 xShmBarrier,
                 xShmUnmap,
                 xFetch,
                 xUnfetch};
    // Copying first carries over the version and the path limit of the real VFS; the lines below
    // then replace what must differ.
    s.vfs = *s.real;
    // Room for both structures: with 8-byte pointers File takes 16 bytes, so a real file of 120
    // bytes makes this 136.
    s.vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    // SQLite links its list of layers through this field, so the copied link must not stay.
    s.vfs.pNext = nullptr;
    s.vfs.zName = vfsName;
    s.vfs.pAppData = nullptr;
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    s.vfs.xFullPathname = xFullPathname;
    s.vfs.xDlOpen = xDlOpen;
    s.vfs.xDlError = xDlError;
    s.vfs.xDlSym = xDlSym;
    s.vfs.xDlClose = xDlClose;
    s.vfs.xRandomness = xRandomness;
    s.vfs.xSleep = xSleep;
    s.vfs.xCurrentTime = xCurrentTime;
    s.vfs.xGetLastError = xGetLastError;
    // Older structures end before these members, so the version is checked before reading them. A
    // call the real VFS lacks stays null here, which lets SQLite see that it is absent.
    if (s.real->iVersion >= 2)
        s.vfs.xCurrentTimeInt64 = s.real->xCurrentTimeInt64 ? xCurrentTimeInt64 : nullptr;
    if (s.real->iVersion >= 3) {
        s.vfs.xSetSystemCall = s.real->xSetSystemCall ? xSetSystemCall : nullptr;
        s.vfs.xGetSystemCall = s.real->xGetSystemCall ? xGetSystemCall : nullptr;
        s.vfs.xNextSystemCall = s.real->xNextSystemCall ? xNextSystemCall : nullptr;
    }
    // The 0 leaves the default VFS as it is: only connections opened with this layer's name go
    // through it.
    return sqlite3_vfs_register(&s.vfs, 0) == SQLITE_OK;
}

} // namespace

const char* name()
{
    // The static runs registerLayer once, and its result is kept: a failed registration is not
    // tried again.
    static const bool registered = registerLayer();
    // Without the layer the engine's own is used; failures then go unnoted.
    return registered ? vfsName : nullptr;
}

void startRecording()
{
    State& s = state();
    // Recordings do not nest: a second start drops what the first had noted.
    s.first = SQLITE_OK;
    s.recording = true;
}

int stopRecording()
{
    State& s = state();
    s.recording = false;
    return s.first;
}

void setReadWriteOpenFailureForTesting(std::function<bool(const char* path)> fails)
{
    // Called for its effect: registering the layer fills in State::real, used next.
    name();
    sqlite3_vfs* real = state().real;
    // System calls can be replaced only from version 3 of the VFS on; with less, the hook does
    // nothing.
    if (!real || real->iVersion < 3 || !real->xSetSystemCall || !real->xGetSystemCall)
        return;
    // Fetched only once. After the first use the table may hold failingOpen, and taking that as
    // realOpen would make failingOpen call itself without end.
    if (!realOpen)
        realOpen = reinterpret_cast<OpenCall>(real->xGetSystemCall(real, "open"));
    // Stored first, because the choice below depends on it: an empty function puts the real open
    // back.
    readWriteOpenFailure() = std::move(fails);
    real->xSetSystemCall(real, "open",
                         reinterpret_cast<sqlite3_syscall_ptr>(
                             readWriteOpenFailure() ? failingOpen : realOpen));
}

} // namespace FailureRecordingVfs
