/*
 * Binds one import by loading its library on first need and replacing the stub's address with the
 * function's.
 */
#include "rudaz/LazyImport.h"

#include "rudaz/DllLoader.h"

// A throw leaves address at the stub, so the next call tries again.
extern "C" void* __stdcall ResolveLazyImport(RIDez::LazyImport* import)
{
    RIDez::LazyLibrary& library = *import->library;
    // The library stays loaded until the process ends.
    if (library.module == nullptr)
        library.module = library.from == RIDez::LazyLibrary::SystemDirectory
                             ? RIDez::DllLoader::LoadFromSystemDirectory(library.file)
                             : RIDez::DllLoader::LoadSideBySideOrFromSystemDirectory(library.file);
    import->address = reinterpret_cast<void*>(RIDez::DllLoader::GetProc(library.module, import->name));
    return import->address;
}
