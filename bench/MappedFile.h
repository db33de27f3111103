// A whole file mapped read-only into memory: the benchmark programs read the
// payload in place, the way the installer reads its resource.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

// Opens, sizes and maps the file in the constructor, which either succeeds or ends the process, so
// callers of Data() and Size() need no error check.
class MappedFile {
public:
    explicit MappedFile(const char* path)
    {
        RIDez::UniqueFile file(
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            Fail("CreateFileA", path);
        m_size = GetFileSize(file.get(), nullptr);
        // Zero sizes mean the file's current length; an empty file cannot be mapped and ends in
        // Fail.
        RIDez::UniqueHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping)
            Fail("CreateFileMappingA", path);
        // The view keeps the mapping alive by itself, so both handles may be local.
        m_view.reset(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
        if (!m_view)
            Fail("MapViewOfFile", path);
    }

    const BYTE* Data() const { return static_cast<const BYTE*>(m_view.get()); }
    DWORD Size() const { return m_size; }

private:
    // Must directly follow the failed call, before another call changes GetLastError().
    [[noreturn]] static void Fail(const char* call, const char* path)
    {
        std::fprintf(stderr, "%s(%s) failed: %lu\n", call, path, GetLastError());
        std::exit(2);
    }

    RIDez::UniqueMapView m_view;
    DWORD m_size = 0;
};
