// The floor of the first-file figure: a program that prints one line the
// moment its main function runs. Stamped like an installation, its line
// shows how much of a start is Wine's own, before any program code runs.
#include <cstdio>

int main()
{
    std::puts("first line");
    std::fflush(stdout);
    return 0;
}
