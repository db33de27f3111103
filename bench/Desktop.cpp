// Holds Wine's desktop open for the benchmark's runs. Windows always has a
// desktop; Wine starts its desktop process for the first program that needs
// one (an installer's first COM apartment or shell link does) and closes it
// again when no program uses it, which would charge a second or so of
// Wine's own start-up to whichever installer came first after a clean
// state. Usage: desktop.exe; it writes "ready" once the desktop is there
// and is ended with its Wine server.
#include <windows.h>

#include <cstdio>

int main()
{
    GetDesktopWindow();
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
