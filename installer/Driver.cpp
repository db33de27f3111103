#include "installer/Driver.h"

#include "installer/Console.h"

int RunInstaller()
{
    WriteLine("std::exception caught: the installation steps are not built yet");
    return 150;
}
