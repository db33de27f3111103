// Entry point of the installer program.
#include "installer/Driver.h"
#include "rudaz/LibrarySearch.h"

int main()
{
    RIDez::RestrictLibrarySearch();
    return RunInstaller();
}
