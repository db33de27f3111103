// The files and directories of a site that is about to be replaced, set
// aside in a holding folder on its volume before its uninstaller
// deletes them, so that a failed replacement can put them back. A file is
// kept as a second hard link where the volume has them, so nothing is
// copied and the uninstaller's deletion leaves its data in place; a copy
// stands in where it has not (FAT, Windows NT 4.0).
#pragma once

#include "rudaz/DllLoader.h"

#include <windows.h>

#include <string>
#include <vector>

// Contract: the constructor creates the holding folder, or when that name is
// taken the first free one of name + ".2" to ".10", and throws AException
// (the reason, for the warning line) when all are taken or it cannot be
// created; KeepFile throws the same way. Restore brings back what is missing
// (directories first), cancels the deletions the removal queued for the
// restart, and writes a rollback line per object; Drop deletes the holding
// folder, at the next restart for what is locked. Both never throw, and
// after either of them the object holds nothing. The destructor does
// neither: the owner decides.
class KeptFiles {
public:
    explicit KeptFiles(const std::string& holdingFolder);
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    // A file that does not exist is nothing to keep.
    void KeepFile(const std::string& path);
    // Remembers a directory that exists, to be created again if it is gone.
    void KeepDirectory(const std::string& path);

    // True when a kept file or directory is gone.
    bool AnythingMissing() const noexcept;
    void Restore() noexcept;
    void Drop() noexcept;

    const std::string& HoldingFolder() const { return m_folder; }

private:
    struct Kept {
        std::string original;
        std::string held;
    };
    using CreateHardLinkFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);

    void RestoreDirectories() noexcept;
    void RestoreFile(const Kept& file) noexcept;
    static void DeleteOrQueue(const std::string& path, bool directory) noexcept;

    std::string m_folder;
    RIDez::DllLoader m_kernel;
    CreateHardLinkFunction m_createHardLink = nullptr;
    std::vector<Kept> m_files;
    std::vector<std::string> m_directories;
    bool m_folderExists = false;
};
