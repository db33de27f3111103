// The command line of the helper program that the process tests start; it
// is built beside the test program.
#pragma once

#include <windows.h>

#include <string>

inline std::string ChildCommand(const std::string& arguments)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.erase(dir.find_last_of('\\') + 1);
    return "\"" + dir + "process_child.exe\" " + arguments;
}
