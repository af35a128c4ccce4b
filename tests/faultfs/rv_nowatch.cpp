// Stands in for the kernel's file watching when it has none to give, as when
// the user's inotify watches (fs.inotify.max_user_watches) or instances
// (max_user_instances) are used up. Preloaded (LD_PRELOAD) into a program, or
// linked into a test whose symbols are exported, it makes the inotify calls
// fail while RV_REFUSE_INOTIFY says so, read at every call:
//   watches    inotify_add_watch() fails with ENOSPC
//   instances  inotify_init() and inotify_init1() fail with EMFILE
// Unset (or anything else), every call goes to the C library.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {
bool refused(const char* what)
{
    const char* refuse = getenv("RV_REFUSE_INOTIFY");
    return refuse && strcmp(refuse, what) == 0;
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

// Seen by the dynamic linker, also from a program built with hidden symbols.
#define RV_VISIBLE __attribute__((visibility("default")))

extern "C" {
RV_VISIBLE int inotify_init(void)
{
    if (refused("instances")) {
        errno = EMFILE;
        return -1;
    }
    static const auto real = next<int (*)(void)>("inotify_init");
    return real();
}

RV_VISIBLE int inotify_init1(int flags)
{
    if (refused("instances")) {
        errno = EMFILE;
        return -1;
    }
    static const auto real = next<int (*)(int)>("inotify_init1");
    return real(flags);
}

RV_VISIBLE int inotify_add_watch(int fd, const char* path, uint32_t mask)
{
    if (refused("watches")) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, uint32_t)>("inotify_add_watch");
    return real(fd, path, mask);
}
}
