// State the configuration COM server's pieces share: the DLL's own module
// (its path is what gets registered) and the count of live objects and locks
// that decides whether the DLL may be unloaded.
#pragma once

#include <windows.h>

namespace OstranePackage {

HMODULE CfgManipModule();
void AddModuleReference();
void ReleaseModuleReference();
bool ModuleInUse();

}  // namespace OstranePackage
