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

// Contract: the constructor creates the holding folder and throws AException
// (the reason, for the warning line) when it cannot, a name taken meanwhile
// included; KeepFile throws the same way. The taking-over constructor makes
// nothing: it adopts the folder and what a record of an earlier run says it
// holds. Restore brings back what is missing (directories first), cancels
// the deletions the removal queued for the restart, writes a rollback line
// per object, and deletes the holding folder with all it holds except the
// only copies of what could not be put back; Drop deletes the folder with
// everything in it. Both delete at the next restart what is locked, never
// throw, and leave the object holding nothing. The destructor does neither:
// the owner decides.
class KeptFiles {
public:
    struct Kept {
        std::string original;
        std::string held;
    };

    // The first of holdingFolder and holdingFolder + ".2" to ".10" that does
    // not exist; throws AException when all do.
    static std::string FreeHoldingFolder(const std::string& holdingFolder);

    explicit KeptFiles(const std::string& folder);
    KeptFiles(const std::string& folder, const std::vector<Kept>& files, const std::vector<std::string>& directories);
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
    const std::vector<Kept>& Files() const { return m_files; }
    const std::vector<std::string>& Directories() const { return m_directories; }

private:
    using CreateHardLinkFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);

    void RestoreDirectories() noexcept;
    // False when the file is missing and its held copy could not be put back.
    bool RestoreFile(const Kept& file) noexcept;
    // Deletes the holding folder and every file in it but those named.
    void DeleteFolder(const std::vector<std::string>& stillNeeded) noexcept;
    void DeleteOrQueue(const std::string& path, bool directory) const noexcept;

    std::string m_folder;
    RIDez::DllLoader m_kernel;
    CreateHardLinkFunction m_createHardLink = nullptr;
    std::vector<Kept> m_files;
    std::vector<std::string> m_directories;
    bool m_folderExists = false;
};
