// The planting tests' control: loads the library named on its command line
// by name, the way a program that does not guard its search loads one, and
// ends with 0 when that worked. Beside a planted library, with Wine told to
// prefer files (WINEDLLOVERRIDES), it must load the planted one.
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return LoadLibraryA(argv[1]) != nullptr ? 0 : 1;
}
