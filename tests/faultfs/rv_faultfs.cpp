// An LD_PRELOAD interposer that makes file operations below one folder fail,
// for the store's fault-injection tests. Once armed (rv_faultfs_arm(), called
// by the program under test, or from the start when RV_FAULT_ARMED is set), it
// counts every read, write, sync, close, rename and link of a file below
// RV_FAULT_DIR; the operation numbered RV_FAULT_AT (from 1) fails as
// RV_FAULT_KIND says:
//   enospc  a write, sync or close there and every later write or sync fail
//           with ENOSPC (a full disk); a read there goes through
//   short   a write there writes half of what it was given, every later write
//           or sync fails with ENOSPC (a disk that fills up within a write); a
//           read there reads half of what it was asked for (as a read may)
//   eio     it alone fails with EIO
//   eintr   it alone fails with EINTR, having done nothing (a close is done)
// rv_faultfs_count() tells how many operations were counted since arming; when
// RV_FAULT_COUNT_FILE names a file, the count is written there at the exit.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
bool g_armed = getenv("RV_FAULT_ARMED") != nullptr;
bool g_full = false;
long g_count = 0;

const char* faultDir()
{
    static const char* dir = getenv("RV_FAULT_DIR");
    return dir;
}

long faultAt()
{
    static const long at = getenv("RV_FAULT_AT") ? atol(getenv("RV_FAULT_AT")) : 0;
    return at;
}

const char* kind()
{
    static const char* k = getenv("RV_FAULT_KIND") ? getenv("RV_FAULT_KIND") : "enospc";
    return k;
}

bool below(const char* path)
{
    const char* dir = faultDir();
    if (!dir || !path)
        return false;
    const size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

bool fdBelow(int fd)
{
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return below(path);
}

bool absoluteBelow(int dirfd, const char* path)
{
    if (!path)
        return false;
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        if (path[0] == '/')
            return below(path);
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        char full[2 * PATH_MAX];
        snprintf(full, sizeof full, "%s/%s", cwd, path);
        return below(full);
    }
    return fdBelow(dirfd);
}

enum Op { Read, Write, Other };

// What happens to the counted operation: 0 goes through, 1 fails (errno set),
// 2 is a short write or read.
int decide(Op op)
{
    if (!g_armed)
        return 0;
    const long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    if (g_full && op == Write) {
        errno = ENOSPC;
        return 1;
    }
    if (n != faultAt())
        return 0;
    if (strcmp(kind(), "eio") == 0) {
        errno = EIO;
        return 1;
    }
    if (strcmp(kind(), "eintr") == 0) {
        errno = EINTR;
        return 1;
    }
    const bool isShort = strcmp(kind(), "short") == 0;
    g_full = true;
    if (op == Read)
        return isShort ? 2 : 0;
    errno = ENOSPC;
    return op == Write && isShort ? 2 : 1;
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A sync that fails leaves the errno decide() set; after a full disk every
// sync fails as well.
bool syncFails(int fd)
{
    if (!g_armed || !fdBelow(fd))
        return false;
    const bool full = g_full;
    if (decide(Other) == 1)
        return true;
    if (full) {
        errno = ENOSPC;
        return true;
    }
    return false;
}

__attribute__((destructor)) void writeCount()
{
    const char* file = getenv("RV_FAULT_COUNT_FILE");
    if (!file)
        return;
    if (FILE* f = fopen(file, "w")) {
        fprintf(f, "%ld\n", g_count);
        fclose(f);
    }
}
} // namespace

extern "C" {

void rv_faultfs_arm()
{
    g_armed = true;
    g_full = false;
    __atomic_store_n(&g_count, 0, __ATOMIC_SEQ_CST);
}

void rv_faultfs_disarm()
{
    g_armed = false;
    g_full = false;
}

long rv_faultfs_count()
{
    return g_count;
}

ssize_t write(int fd, const void* buf, size_t count)
{
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (count > 0 && g_armed && fdBelow(fd)) {
        switch (decide(Write)) {
        case 1:
            return -1;
        case 2:
            return real(fd, buf, count / 2 > 0 ? count / 2 : 0);
        default:
            break;
        }
    }
    return real(fd, buf, count);
}

ssize_t writev(int fd, const struct iovec* iov, int iovcnt)
{
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (iovcnt > 0 && g_armed && fdBelow(fd)) {
        switch (decide(Write)) {
        case 1:
            return -1;
        case 2:
            return real(fd, iov, 1); // the first piece only
        default:
            break;
        }
    }
    return real(fd, iov, iovcnt);
}

ssize_t read(int fd, void* buf, size_t count)
{
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (count > 0 && g_armed && fdBelow(fd)) {
        switch (decide(Read)) {
        case 1:
            return -1;
        case 2:
            return real(fd, buf, count > 1 ? count / 2 : count);
        default:
            break;
        }
    }
    return real(fd, buf, count);
}

ssize_t __read_chk(int fd, void* buf, size_t count, size_t)
{
    return read(fd, buf, count);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset)
{
    static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    if (count > 0 && g_armed && fdBelow(fd)) {
        switch (decide(Read)) {
        case 1:
            return -1;
        case 2:
            return real(fd, buf, count > 1 ? count / 2 : count, offset);
        default:
            break;
        }
    }
    return real(fd, buf, count, offset);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    return pread64(fd, buf, count, offset);
}

ssize_t readv(int fd, const struct iovec* iov, int iovcnt)
{
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("readv");
    if (iovcnt > 0 && g_armed && fdBelow(fd)) {
        switch (decide(Read)) {
        case 1:
            return -1;
        case 2:
            return real(fd, iov, 1);
        default:
            break;
        }
    }
    return real(fd, iov, iovcnt);
}

int close(int fd)
{
    static auto real = next<int (*)(int)>("close");
    if (!g_armed || !fdBelow(fd))
        return real(fd);
    // The descriptor is gone whatever close() reports, as on Linux.
    const int outcome = decide(Other);
    const int saved = errno;
    const int rc = real(fd);
    if (outcome == 1) {
        errno = saved;
        return -1;
    }
    return rc;
}

int fsync(int fd)
{
    static auto real = next<int (*)(int)>("fsync");
    return syncFails(fd) ? -1 : real(fd);
}

int fdatasync(int fd)
{
    static auto real = next<int (*)(int)>("fdatasync");
    return syncFails(fd) ? -1 : real(fd);
}

int rename(const char* from, const char* to)
{
    static auto real = next<int (*)(const char*, const char*)>("rename");
    if (g_armed && absoluteBelow(AT_FDCWD, to) && decide(Other) == 1)
        return -1;
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (g_armed && absoluteBelow(toDir, to) && decide(Other) == 1)
        return -1;
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (g_armed && absoluteBelow(toDir, to) && decide(Other) == 1)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (g_armed && absoluteBelow(toDir, to) && decide(Other) == 1)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

} // extern "C"
