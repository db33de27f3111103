// A child for the process runner's tests. "exit <n>" ends with n;
// "signal <handle>" sets the event whose (inherited) handle value it is given
// and ends with 0, or with the error code when the handle is not usable here.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
        return static_cast<int>(std::strtoul(argv[2], nullptr, 10));
    if (argc == 3 && std::strcmp(argv[1], "signal") == 0) {
        HANDLE event = reinterpret_cast<HANDLE>(std::strtoul(argv[2], nullptr, 10));
        return SetEvent(event) ? 0 : static_cast<int>(GetLastError());
    }
    return 1000;
}
