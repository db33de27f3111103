/*
 * Answers version questions from one process-wide object that asks Windows or the registry on
 * first use and keeps the answer. Each property has its own known flag, set only after a
 * successful query, so the two are cached and retried independently. The Internet Explorer text is
 * read here but interpreted by ParseIEVersion, which touches no state and can be called on its
 * own.
 */
#include "rudaz/WindowsInfo.h"

#include "rudaz/Registry.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const IEKey = "Software\\Microsoft\\Internet Explorer";

// Reads one string value; false when the value (or the key) is missing or
// not a string.
bool ReadIEValue(const char* name, std::string& text)
{
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, IEKey, RIDez::ErrorMode::Recording);
    return key.QueryString(name, false, text);
}

}  // namespace

WindowsInfo& WindowsInfo::Instance()
{
    static WindowsInfo info;
    return info;
}

VersionTriple WindowsInfo::Version()
{
    if (!m_versionKnown) {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof version;  // 148: the structure NT 4.0 knows
        if (GetVersionExA(&version)) {
            // The platform id comes first, so it outweighs the version numbers in comparisons:
            // Windows 98 is (1, 4, 10) and sorts below NT 4.0, (2, 4, 0).
            m_version = {version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion};
            m_versionKnown = true;
        }
    }
    return m_versionKnown ? m_version : VersionTriple{};
}

VersionTriple WindowsInfo::IEVersion()
{
    if (!m_ieKnown) {
        std::string version, iver, build;
        bool hasVersion = ReadIEValue("Version", version);
        // Each older value is read only if the step before calls for it: "IVer" when "Version" is
        // missing, "Build" when "IVer" was found.
        bool hasIver = !hasVersion && ReadIEValue("IVer", iver);
        bool hasBuild = hasIver && ReadIEValue("Build", build);
        VersionTriple found = ParseIEVersion(hasVersion ? version.c_str() : nullptr,
                                             hasIver ? iver.c_str() : nullptr, hasBuild ? build.c_str() : nullptr);
        // A zero major number means nothing usable was found. It is not cached, so without
        // Internet Explorer each request reads the registry again.
        if (found.first != 0) {
            m_ieVersion = found;
            m_ieKnown = true;
        }
    }
    return m_ieKnown ? m_ieVersion : VersionTriple{};
}

void WindowsInfo::Reset()
{
    m_versionKnown = false;
    m_version = {};
    m_ieKnown = false;
    m_ieVersion = {};
}

VersionTriple ParseIEVersion(const char* version, const char* iver, const char* build)
{
    VersionTriple result;
    if (version != nullptr) {
        unsigned major = 0, minor = 0, number = 0;
        // One number is enough, and missing ones stay 0: "5" gives (5, 0, 0), while "4.72.3110.8"
        // gives (4, 72, 3110). Text that does not parse yields (0, 0, 0) without falling back to
        // iver.
        if (std::sscanf(version, "%u.%u.%u", &major, &minor, &number) >= 1 && major != 0)
            return {major, minor, number};
        return result;
    }
    if (iver == nullptr)
        return result;
    // Versions before 4.71 only left a marker; the build of 4.70 is kept
    // separately.
    if (std::strcmp(iver, "101") == 0)
        result = IE4_40_308;
    else if (std::strcmp(iver, "102") == 0)
        result = IE4_40_520;
    else if (std::strcmp(iver, "103") == 0) {
        // The constant's build stands unless a number can be read: build "1158" gives (4, 70,
        // 1158), null or non-numeric text leaves (4, 70, 1155).
        result = IE4_70_1155;
        unsigned number = 0;
        if (build != nullptr && std::sscanf(build, "%u", &number) == 1)
            result.third = number;
    }
    return result;
}
