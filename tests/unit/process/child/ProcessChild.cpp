// A child for the process runner's tests. "exit <n>" ends with n;
// "signal <handle>" sets the event whose (inherited) handle value it is given
// and ends with 0, or with the error code when the handle is not usable here.
// "start <program>" starts the program, with "sleep" as its argument, and
// ends with 0 at once; "sleep" never ends of itself. "say <word>" writes
// "<word>" and an empty line to standard output and "<word> on error",
// without a line end, to standard error, and ends with 0. "hold <program>"
// starts the program with "nap", inheriting our handles (our output and
// error with them), and ends with 0 at once; "nap" ends after 8 seconds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
        return static_cast<int>(std::strtoul(argv[2], nullptr, 10));
    if (argc == 3 && std::strcmp(argv[1], "signal") == 0) {
        HANDLE event = reinterpret_cast<HANDLE>(std::strtoul(argv[2], nullptr, 10));
        return SetEvent(event) ? 0 : static_cast<int>(GetLastError());
    }
    if (argc == 3 && std::strcmp(argv[1], "say") == 0) {
        std::printf("%s\n\n", argv[2]);
        std::fflush(stdout);
        std::fprintf(stderr, "%s on error", argv[2]);
        return 0;
    }
    if (argc == 3 && (std::strcmp(argv[1], "start") == 0 || std::strcmp(argv[1], "hold") == 0)) {
        const bool hold = std::strcmp(argv[1], "hold") == 0;
        char commandLine[MAX_PATH + 16];
        lstrcpynA(commandLine, ("\"" + std::string(argv[2]) + (hold ? "\" nap" : "\" sleep")).c_str(),
                  sizeof commandLine);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, hold, 0, nullptr, nullptr, &startup, &info))
            return static_cast<int>(GetLastError());
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "sleep") == 0)
        Sleep(INFINITE);
    if (argc == 2 && std::strcmp(argv[1], "nap") == 0)
        Sleep(8000);
    return 1000;
}
