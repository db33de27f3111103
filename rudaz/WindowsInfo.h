// What the installer knows about the Windows it runs on: the platform and
// version, and the Internet Explorer version (which says how capable the
// shell is). Each property is computed on first request and kept once it is
// known; a failed computation leaves the neutral (0, 0, 0) and is retried on
// the next request.
#pragma once

#include <windows.h>

#include <tuple>

// A version triple; compared first element first.
struct VersionTriple {
    DWORD first = 0;
    DWORD second = 0;
    DWORD third = 0;

    bool operator<(const VersionTriple& o) const
    {
        return std::tie(first, second, third) < std::tie(o.first, o.second, o.third);
    }
    bool operator>=(const VersionTriple& o) const { return !(*this < o); }
    bool operator<=(const VersionTriple& o) const { return !(o < *this); }
    bool operator==(const VersionTriple& o) const
    {
        return first == o.first && second == o.second && third == o.third;
    }
    bool operator!=(const VersionTriple& o) const { return !(*this == o); }
};

// Windows versions as (platform id, major, minor).
constexpr VersionTriple WindowsNT4{VER_PLATFORM_WIN32_NT, 4, 0};
constexpr VersionTriple Windows2000{VER_PLATFORM_WIN32_NT, 5, 0};
constexpr VersionTriple WindowsXP{VER_PLATFORM_WIN32_NT, 5, 1};
// Internet Explorer versions as (major, minor, build).
constexpr VersionTriple IE4_40_308{4, 40, 308};
constexpr VersionTriple IE4_40_520{4, 40, 520};
constexpr VersionTriple IE4_70_1155{4, 70, 1155};
// The first shell with SHGetSpecialFolderPathA.
constexpr VersionTriple IE4_71_1712{4, 71, 1712};

// The process-wide cache; single-threaded use.
class WindowsInfo {
public:
    static WindowsInfo& Instance();

    VersionTriple Version();  // (platform id, major, minor)
    bool AtLeast(const VersionTriple& threshold) { return Version() >= threshold; }
    bool IsPlatformNT() { return Version().first == VER_PLATFORM_WIN32_NT; }
    VersionTriple IEVersion();

    // Forgets what is cached, so the next request asks Windows again.
    void Reset();

private:
    bool m_versionKnown = false;
    VersionTriple m_version;
    bool m_ieKnown = false;
    VersionTriple m_ieVersion;
};

// The Internet Explorer version from the values of the
// "Software\Microsoft\Internet Explorer" key: "Version" ("%u.%u.%u"), else
// the old "IVer" markers with "Build". A missing value is passed as null.
// (0, 0, 0) when neither gives a non-zero major number.
VersionTriple ParseIEVersion(const char* version, const char* iver, const char* build);
