// Entry point of the installer program.
#include "installer/Driver.h"

int main()
{
    return RunInstaller();
}
