#include "actions/RebootDelete.h"

#include "rudaz/Handles.h"
#include "rudaz/PathMatching.h"
#include "rudaz/Registry.h"
#include "rudaz/RegistryValues.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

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
// Entries are compared by short path, so that a long and a short spelling
// of one file are the same entry.
bool ShortPath(const std::string& path, std::string& shortPath)
{
    shortPath = ShortPathOf(path);
    return !shortPath.empty();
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

// A source of the pending list, "\??\C:\Long Path\file", as the path of
// the object it names ("C:\Long Path\file").
std::string SourcePath(const std::string& source)
{
    return source.compare(0, 4, "\\??\\") == 0 ? source.substr(4) : source;
}

// Whether a source's path names the object whose short path is given.
bool SourceMatches(const std::string& sourcePath, const std::string& shortPath)
{
    // The "\\?\" form, which the path functions accept beyond MAX_PATH.
    std::string sourceShort;
    if (!ShortPath("\\\\?\\" + sourcePath, sourceShort))
        return false;
    const char* plain = sourceShort.c_str();
    if (std::strncmp(plain, "\\\\?\\", 4) == 0)
        plain += 4;
    return SameText(plain, shortPath.c_str());
}

bool QueuedOnNT(const std::string& path)
{
    std::vector<std::string> pending;
    RIDez::RegKey sessionManager(HKEY_LOCAL_MACHINE, kSessionManagerKey, RIDez::ErrorMode::Recording);
    std::string shortPath;
    if (!sessionManager.QueryMultiString(kPendingRenamesValue, pending) || !ShortPath(path, shortPath))
        return false;
    for (size_t i = 0; i + 1 < pending.size(); i += 2)
        if (pending[i + 1].empty() && SourceMatches(SourcePath(pending[i]), shortPath))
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

// A missing list (or key) is "nothing removed". It is the usual case and is
// asked for every file the installer writes, so it is read without raising:
// a failure's description looks up the system's message text, which costs
// more than the whole query. Only deletions (empty target) are taken back;
// a rename belongs to whoever scheduled it.
size_t TakeBackOnNT(const std::function<bool(const std::string&)>& accepts)
{
    std::vector<std::string> pending;
    RIDez::RegKey sessionManager(HKEY_LOCAL_MACHINE, kSessionManagerKey, RIDez::ErrorMode::Recording);
    if (!sessionManager.QueryMultiString(kPendingRenamesValue, pending))
        return 0;
    size_t removed = 0;
    for (size_t i = 0; i + 1 < pending.size();) {
        if (pending[i + 1].empty() && accepts(SourcePath(pending[i]))) {
            pending.erase(pending.begin() + i, pending.begin() + i + 2);
            ++removed;
        } else {
            i += 2;
        }
    }
    if (removed == 0)
        return 0;
    if (pending.empty()) {
        // An empty list would be stored as two zeros, and MoveFileExA
        // appends after only one of them: every later pair would then be
        // read one string out of step. No value is what the system
        // itself leaves when nothing is pending.
        RIDez::RegKey(HKEY_LOCAL_MACHINE, kSessionManagerKey).DeleteValue(kPendingRenamesValue);
        return removed;
    }
    WriteRegMultiString(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenamesValue, pending);
    return removed;
}

size_t TakeBackOn9x(const std::function<bool(const std::string&)>& accepts)
{
    RenameSection section;
    ReadRenameSection(section);
    std::vector<char> kept(kSectionBufferSize, '\0');
    DWORD keptUsed = 0;
    size_t removed = 0;
    ForEachEntry(section, [&](const char* entry, DWORD length) {
        if (length > 4 && SameText(std::string(entry, 4).c_str(), "NUL=") && accepts(std::string(entry + 4, length - 4))) {
            ++removed;
            return;
        }
        std::memcpy(&kept[keptUsed], entry, length + 1);
        keptUsed += length + 1;
    });
    if (removed == 0 || !WriteRenameSection(kept.data()))
        return 0;
    return removed;
}

// Every deletion of the object at path, however the list spells it. Its
// short path is made only once the list holds an entry: usually it holds
// none.
size_t CancelByShortPath(const std::string& path)
{
    std::string shortPath;
    bool looked = false;
    auto shortPathKnown = [&]() {
        if (!looked) {
            looked = true;
            ShortPath(path, shortPath);
        }
        return !shortPath.empty();
    };
    if (!WindowsInfo::Instance().IsPlatformNT()) {
        return TakeBackOn9x([&](const std::string& entry) {
            return shortPathKnown() && SameText(entry.c_str(), shortPath.c_str());
        });
    }
    return TakeBackOnNT(
        [&](const std::string& source) { return shortPathKnown() && SourceMatches(source, shortPath); });
}

}  // namespace

bool ScheduleDeleteOnReboot(const std::string& path)
{
    return WindowsInfo::Instance().IsPlatformNT() ? ScheduleOnNT(path) : ScheduleOn9x(path);
}

bool ScheduleDeleteOnRebootOnce(const std::string& path)
{
    return IsQueuedForDeleteOnReboot(path) || ScheduleDeleteOnReboot(path);
}

size_t TakeBackDeletionsOnReboot(const std::function<bool(const std::string&)>& accepts)
{
    try {
        return WindowsInfo::Instance().IsPlatformNT() ? TakeBackOnNT(accepts) : TakeBackOn9x(accepts);
    } catch (const std::exception&) {
        return 0;
    }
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
        const bool removed = CancelByShortPath(path) != 0;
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
