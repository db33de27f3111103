#include "shared/ServerClassLookup.h"

#include "rudaz/Handles.h"

#include <windows.h>

bool IsServerRegistered(const std::string& dllPath)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID", 0, KEY_ENUMERATE_SUB_KEYS, &opened) !=
        ERROR_SUCCESS)
        return false;
    RIDez::UniqueRegKey classes(opened);
    char name[MAX_PATH];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        LONG result = RegEnumKeyExA(classes.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return false;
        HKEY server = nullptr;
        if (RegOpenKeyExA(classes.get(), (std::string(name) + "\\InprocServer32").c_str(), 0, KEY_QUERY_VALUE,
                          &server) != ERROR_SUCCESS)
            continue;
        RIDez::UniqueRegKey serverKey(server);
        char path[MAX_PATH * 2] = {};
        DWORD size = sizeof path - 1;
        DWORD type = 0;
        if (RegQueryValueExA(serverKey.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) ==
                ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && lstrcmpiA(path, dllPath.c_str()) == 0)
            return true;
    }
}
