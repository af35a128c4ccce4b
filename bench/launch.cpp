// rivurevo-bench-launch PROGRAM [ARGUMENTS...]
//
// Runs PROGRAM and then prints "launch_wall_ns N" and "launch_maxrss_kib N"
// on standard output, after whatever PROGRAM printed there. The benchmark
// starts its programs through this one because a process's peak memory
// (ru_maxrss) begins at the peak of the process it was started from: started
// from the benchmark itself, every program would report the benchmark's own
// 100 MiB. This launcher stays small, so the figure is the program's.

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rivurevo-bench-launch PROGRAM [ARGUMENTS...]\n");
        return 127;
    }
    pid_t pid = -1;
    const auto t0 = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 127;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto wall = std::chrono::steady_clock::now() - t0;
    std::fflush(stdout);
    std::printf("launch_wall_ns %.0f\nlaunch_maxrss_kib %ld\n",
                std::chrono::duration<double, std::nano>(wall).count(), usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
