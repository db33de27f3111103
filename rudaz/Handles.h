// Owners of Windows handles: one move-only type per kind of handle, each with
// its invalid value built in. Closing keeps the thread's last error, so an
// owner going out of scope never disturbs the error a caller is about to
// report.
#pragma once

#include <windows.h>

#include <utility>

namespace RIDez {

// Traits give the handle type, its invalid value and how to close it.
template <typename Traits>
class UniqueAny {
public:
    using Type = typename Traits::Type;

    UniqueAny() = default;
    explicit UniqueAny(Type value) : m_value(value) {}
    UniqueAny(UniqueAny&& other) noexcept : m_value(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    Type get() const { return m_value; }
    explicit operator bool() const { return m_value != Traits::Invalid(); }
    Type release()
    {
        Type value = m_value;
        m_value = Traits::Invalid();
        return value;
    }
    void reset(Type value = Traits::Invalid())
    {
        if (m_value != Traits::Invalid()) {
            DWORD lastError = GetLastError();
            Traits::Close(m_value);
            SetLastError(lastError);
        }
        m_value = value;
    }
    // For out-parameters: closes what is held and hands out the slot.
    Type* put()
    {
        reset();
        return &m_value;
    }

private:
    Type m_value = Traits::Invalid();
};

struct FileHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};
struct NullHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { FindClose(h); }
};
struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { FreeLibrary(h); }
};
struct MapViewTraits {
    using Type = LPVOID;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { UnmapViewOfFile(h); }
};
struct ServiceHandleTraits {
    using Type = SC_HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { CloseServiceHandle(h); }
};
struct LocalMemoryTraits {
    using Type = HLOCAL;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { LocalFree(h); }
};
struct GlobalMemoryTraits {
    using Type = HGLOBAL;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { GlobalFree(h); }
};

// Files and pipes from CreateFile: INVALID_HANDLE_VALUE when invalid.
using UniqueFile = UniqueAny<FileHandleTraits>;
// Processes, threads, events, file mappings: null when invalid.
using UniqueHandle = UniqueAny<NullHandleTraits>;
using UniqueFind = UniqueAny<FindHandleTraits>;
using UniqueRegKey = UniqueAny<RegKeyTraits>;
using UniqueModule = UniqueAny<ModuleTraits>;
using UniqueMapView = UniqueAny<MapViewTraits>;
using UniqueLocal = UniqueAny<LocalMemoryTraits>;
using UniqueGlobal = UniqueAny<GlobalMemoryTraits>;
// Service Control Manager and service handles.
using UniqueServiceHandle = UniqueAny<ServiceHandleTraits>;

}  // namespace RIDez
