// An LD_PRELOAD interposer that makes file operations below one folder fail,
// for the store's fault-injection test. Once armed (rv_faultfs_arm(), called
// by the program under test), it counts every write, sync, rename and link of
// a file below RV_FAULT_DIR; the operation numbered RV_FAULT_AT (from 1) fails
// as RV_FAULT_KIND says:
//   enospc  it and every later write or sync fail with ENOSPC (a full disk)
//   short   a write there writes half of what it was given, every later write
//           or sync fails with ENOSPC (a disk that fills up within a write)
//   eio     it alone fails with EIO
// rv_faultfs_count() tells how many operations were counted since arming.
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
#include <unistd.h>

namespace {
bool g_armed = false;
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

// What happens to the counted operation: 0 goes through, 1 fails, 2 is a
// short write.
int decide(bool isWrite)
{
    if (!g_armed)
        return 0;
    const long n = ++g_count;
    if (g_full && isWrite)
        return 1;
    if (n != faultAt())
        return 0;
    if (strcmp(kind(), "eio") == 0) {
        errno = EIO;
        return 1;
    }
    g_full = true;
    errno = ENOSPC;
    return isWrite && strcmp(kind(), "short") == 0 ? 2 : 1;
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A sync that fails leaves the errno decide() set.
bool syncFails(int fd)
{
    return g_armed && fdBelow(fd) && decide(false) == 1;
}
} // namespace

extern "C" {

void rv_faultfs_arm()
{
    g_armed = true;
    g_full = false;
    g_count = 0;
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
        switch (decide(true)) {
        case 1:
            errno = g_full ? ENOSPC : EIO;
            return -1;
        case 2:
            return real(fd, buf, count / 2 > 0 ? count / 2 : 0);
        default:
            break;
        }
    }
    return real(fd, buf, count);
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
    if (g_armed && absoluteBelow(AT_FDCWD, to) && decide(false) == 1)
        return -1;
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (g_armed && absoluteBelow(toDir, to) && decide(false) == 1)
        return -1;
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (g_armed && absoluteBelow(toDir, to) && decide(false) == 1)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (g_armed && absoluteBelow(toDir, to) && decide(false) == 1)
        return -1;
    return real(fromDir, from, toDir, to, flags);
}

} // extern "C"
