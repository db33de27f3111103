// Runs one benchmark command natively and appends one line to a results file:
//   NAME SECONDS PEAK_RESIDENT_KIB PEAK_PRIVATE_KIB EXIT_STATUS
// Seconds are wall-clock time from the start to the end of the command.
// The peak resident set is the kernel's own peak (ru_maxrss) of the command
// and the descendants it waited for. The peak private memory is the largest
// RssAnon of the command's own process, sampled from /proc every millisecond
// while it runs: `wine PROGRAM` becomes the Windows program in the same
// process, so that is the program's anonymous memory, without the pages
// that are mapped from files.
// Usage: measure RESULTS NAME OUTPUT COMMAND [ARGS...]; the command reads
// /dev/null and writes its standard output and error into OUTPUT.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// RssAnon of a process in KiB, or -1 once it is gone.
long AnonymousKib(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    char text[4096];
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0)
        return -1;
    text[length] = '\0';
    const char* field = std::strstr(text, "RssAnon:");
    return field != nullptr ? std::strtol(field + 8, nullptr, 10) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: measure RESULTS NAME OUTPUT COMMAND [ARGS...]\n");
        return 2;
    }
    int output = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int input = open("/dev/null", O_RDONLY);
    if (output < 0 || input < 0) {
        std::perror(argv[3]);
        return 2;
    }
    double start = Now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        dup2(input, 0);
        dup2(output, 1);
        dup2(output, 2);
        execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        _exit(127);
    }
    long peakPrivate = 0;
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            std::perror("wait4");
            return 2;
        }
        long anonymous = AnonymousKib(child);
        if (anonymous > peakPrivate)
            peakPrivate = anonymous;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    double seconds = Now() - start;
    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* results = std::fopen(argv[1], "a");
    if (results == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    std::fprintf(results, "%s %.3f %ld %ld %d\n", argv[2], seconds, usage.ru_maxrss, peakPrivate, exitStatus);
    std::fclose(results);
    return 0;
}
