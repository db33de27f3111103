#include "actions/RebootDelete.h"

#include "rudaz/Handles.h"
#include "rudaz/Registry.h"
#include "rudaz/RegistryValues.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

#include <mbstring.h>

#include <cstring>
#include <exception>
#include <vector>

namespace {

const char kSessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kPendingRenamesValue[] = "PendingFileRenameOperations";
const char kWininit[] = "WININIT.INI";
const char kRenameSection[] = "Rename";
// The most the Windows 9x profile functions hand over for one section.
const DWORD kSectionBufferSize = 0x7FFF;
const DWORD kShortPathBufferSize = 261;

bool SameText(const char* a, const char* b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

// Entries are compared by short path, so that a long and a short spelling
// of one file are the same entry.
bool ShortPath(const std::string& path, std::string& shortPath)
{
    char buffer[kShortPathBufferSize];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, kShortPathBufferSize);
    if (length == 0 || length >= kShortPathBufferSize)
        return false;
    shortPath.assign(buffer, length);
    return true;
}

// ---- Windows NT: MoveFileExA and "PendingFileRenameOperations" ----

bool ScheduleOnNT(const std::string& path)
{
    RIDez::UniqueModule kernel(LoadLibraryA("kernel32.dll"));
    if (!kernel)
        return false;
    using MoveFileExFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, DWORD);
    auto moveFileEx = reinterpret_cast<MoveFileExFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel.get(), "MoveFileExA")));
    if (!moveFileEx)
        return false;
    return moveFileEx(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

// Whether a source of the pending list, "\??\C:\Long Path\file", names the
// object whose short path is given.
bool SourceMatches(std::string source, const std::string& shortPath)
{
    if (source.compare(0, 4, "\\??\\") == 0)
        source[1] = '\\';  // the "\\?\" form, which the path functions accept
    std::string sourceShort;
    if (!ShortPath(source, sourceShort))
        return false;
    const char* plain = sourceShort.c_str();
    if (std::strncmp(plain, "\\\\?\\", 4) == 0)
        plain += 4;
    return SameText(plain, shortPath.c_str());
}

// A missing list (or key) is "nothing removed". It is the usual case and is
// asked for every file the installer writes, so it is read without raising:
// a failure's description looks up the system's message text, which costs
// more than the whole query.
bool CancelOnNT(const std::string& path)
{
    std::vector<std::string> pending;
    RIDez::RegKey sessionManager(HKEY_LOCAL_MACHINE, kSessionManagerKey, RIDez::ErrorMode::Recording);
    if (!sessionManager.QueryMultiString(kPendingRenamesValue, pending))
        return false;
    std::string shortPath;
    if (!ShortPath(path, shortPath))
        return false;
    bool removed = false;
    for (size_t i = 0; i + 1 < pending.size();) {
        // Only deletions (empty target) are ours to take back; a rename
        // belongs to whoever scheduled it.
        if (pending[i + 1].empty() && SourceMatches(pending[i], shortPath)) {
            pending.erase(pending.begin() + i, pending.begin() + i + 2);
            removed = true;
        } else {
            i += 2;
        }
    }
    if (!removed)
        return false;
    if (pending.empty()) {
        // An empty list would be stored as two zeros, and MoveFileExA
        // appends after only one of them: every later pair would then be
        // read one string out of step. No value is what the system
        // itself leaves when nothing is pending.
        RIDez::RegKey(HKEY_LOCAL_MACHINE, kSessionManagerKey).DeleteValue(kPendingRenamesValue);
        return true;
    }
    WriteRegMultiString(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenamesValue, pending);
    return true;
}

bool QueuedOnNT(const std::string& path)
{
    std::vector<std::string> pending;
    RIDez::RegKey sessionManager(HKEY_LOCAL_MACHINE, kSessionManagerKey, RIDez::ErrorMode::Recording);
    std::string shortPath;
    if (!sessionManager.QueryMultiString(kPendingRenamesValue, pending) || !ShortPath(path, shortPath))
        return false;
    for (size_t i = 0; i + 1 < pending.size(); i += 2)
        if (pending[i + 1].empty() && SourceMatches(pending[i], shortPath))
            return true;
    return false;
}

// ---- Windows 9x: "NUL=" entries in the "Rename" section of WININIT.INI ----

// The section as one block of zero-terminated entries, ended by an empty
// entry; the number of bytes its entries use.
struct RenameSection {
    std::vector<char> block = std::vector<char>(kSectionBufferSize, '\0');
    DWORD used = 0;
};

void ReadRenameSection(RenameSection& section)
{
    DWORD read = GetPrivateProfileSectionA(kRenameSection, section.block.data(), kSectionBufferSize, kWininit);
    if (read == 0) {
        section.block[0] = section.block[1] = '\0';
        section.used = 0;
        return;
    }
    DWORD offset = 0;
    while (offset < kSectionBufferSize && section.block[offset] != '\0')
        offset += static_cast<DWORD>(strnlen(&section.block[offset], kSectionBufferSize - offset)) + 1;
    section.used = offset < kSectionBufferSize ? offset : kSectionBufferSize - 1;
}

// Entries of a block read by ReadRenameSection, in order.
template <typename Visit>
void ForEachEntry(const RenameSection& section, Visit visit)
{
    for (DWORD offset = 0; offset < section.used && section.block[offset] != '\0';) {
        const char* entry = &section.block[offset];
        DWORD length = static_cast<DWORD>(strnlen(entry, section.used - offset));
        visit(entry, length);
        offset += length + 1;
    }
}

// Replaces the section: deleted first, so that the profile functions do not
// merge the new block into the entries already there.
bool WriteRenameSection(const char* block)
{
    if (!WritePrivateProfileStringA(kRenameSection, nullptr, nullptr, kWininit))
        return false;
    return WritePrivateProfileSectionA(kRenameSection, block, kWininit) != FALSE;
}

bool QueuedOn9x(const std::string& path)
{
    std::string shortPath;
    if (!ShortPath(path, shortPath))
        return false;
    const std::string line = "NUL=" + shortPath;
    RenameSection section;
    ReadRenameSection(section);
    bool queued = false;
    ForEachEntry(section, [&](const char* entry, DWORD) { queued = queued || SameText(entry, line.c_str()); });
    return queued;
}

bool ScheduleOn9x(const std::string& path)
{
    std::string shortPath;
    if (!ShortPath(path, shortPath))
        return false;
    if (QueuedOn9x(path))
        return true;
    const std::string line = "NUL=" + shortPath;
    RenameSection section;
    ReadRenameSection(section);
    if (section.used + line.size() + 1 >= kSectionBufferSize) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    std::memcpy(&section.block[section.used], line.c_str(), line.size() + 1);
    section.block[section.used + line.size() + 1] = '\0';
    return WriteRenameSection(section.block.data());
}

bool CancelOn9x(const std::string& path)
{
    RenameSection section;
    ReadRenameSection(section);
    std::string shortPath;
    if (!ShortPath(path, shortPath))
        return false;
    const std::string line = "NUL=" + shortPath;
    std::vector<char> kept(kSectionBufferSize, '\0');
    DWORD keptUsed = 0;
    bool dropped = false;
    ForEachEntry(section, [&](const char* entry, DWORD length) {
        if (SameText(entry, line.c_str())) {
            dropped = true;
            return;
        }
        std::memcpy(&kept[keptUsed], entry, length + 1);
        keptUsed += length + 1;
    });
    if (!dropped)
        return false;
    return WriteRenameSection(kept.data());
}

}  // namespace

bool ScheduleDeleteOnReboot(const std::string& path)
{
    return WindowsInfo::Instance().IsPlatformNT() ? ScheduleOnNT(path) : ScheduleOn9x(path);
}

namespace {

bool& CancelledInThisProcess()
{
    static bool cancelled = false;
    return cancelled;
}

}  // namespace

bool CancelDeleteOnReboot(const std::string& path)
{
    // Callers cancel on their way to writing a path and ignore the outcome:
    // a list that cannot be read or rewritten simply stays as it was.
    try {
        const bool removed = WindowsInfo::Instance().IsPlatformNT() ? CancelOnNT(path) : CancelOn9x(path);
        CancelledInThisProcess() = CancelledInThisProcess() || removed;
        return removed;
    } catch (const std::exception&) {
        return false;
    }
}

bool AnyDeleteOnRebootCancelled() { return CancelledInThisProcess(); }

bool IsQueuedForDeleteOnReboot(const std::string& path)
{
    try {
        return WindowsInfo::Instance().IsPlatformNT() ? QueuedOnNT(path) : QueuedOn9x(path);
    } catch (const std::exception&) {
        return false;
    }
}

std::string FirstEntryNotQueued(const std::string& directory)
{
    return FirstEntryNotQueued(directory, std::vector<std::string>());
}

std::string FirstEntryNotQueued(const std::string& directory, const std::vector<std::string>& toBeQueued)
{
    const auto goes = [&](const std::string& entry) {
        for (const std::string& path : toBeQueued)
            if (lstrcmpiA(path.c_str(), entry.c_str()) == 0)
                return true;
        return IsQueuedForDeleteOnReboot(entry);
    };
    try {
        const std::string prefix = directory.empty() || directory.back() == '\\' ? directory : directory + "\\";
        // The first by name, so that the same directory is always told the
        // same way, whatever order the file system lists it in.
        std::string first;
        WIN32_FIND_DATAA data;
        RIDez::UniqueFind find(FindFirstFileA((prefix + "*").c_str(), &data));
        for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE) {
            if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
                continue;
            const std::string entry = prefix + data.cFileName;
            if ((first.empty() || lstrcmpiA(entry.c_str(), first.c_str()) < 0) && !goes(entry))
                first = entry;
        }
        return first;
    } catch (const std::exception&) {
    }
    return std::string();
}
