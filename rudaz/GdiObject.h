// The owner of a GDI object (a font, a bitmap, a brush): deleted with it.
// Apart from the other handles, since only the windows draw.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

namespace RIDez {

struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { DeleteObject(h); }
};
using UniqueGdiObject = UniqueAny<GdiObjectTraits>;

}  // namespace RIDez
