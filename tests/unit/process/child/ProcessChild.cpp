// A child for the process runner's tests. "exit <n>" ends with n;
// "signal <handle>" sets the event whose (inherited) handle value it is given
// and ends with 0, or with the error code when the handle is not usable here.
// "start <program>" starts the program, with "sleep" as its argument, and
// ends with 0 at once; "sleep" never ends of itself.
#include <windows.h>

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
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) {
        char commandLine[MAX_PATH + 16];
        lstrcpynA(commandLine, ("\"" + std::string(argv[2]) + "\" sleep").c_str(), sizeof commandLine);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return static_cast<int>(GetLastError());
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "sleep") == 0)
        Sleep(INFINITE);
    return 1000;
}
