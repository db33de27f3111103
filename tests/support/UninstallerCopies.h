// The uninstaller's copies ("uninst*.exe") in their folders in the temporary
// directory ("Tessaro Uninstall*"), or in the temporary directory itself: a
// relocated uninstaller, or the installer's own uninstaller for an old
// version, leaves one behind until the next run of either program sweeps it
// (or the next restart). A test records those
// present at its start, asks which ones it made, and has those deleted with
// their folders at its end (a copy still on its way out is waited for a
// little).
#pragma once

#include <set>
#include <string>
#include <vector>

class UninstallerCopies {
public:
    UninstallerCopies();
    ~UninstallerCopies();
    UninstallerCopies(const UninstallerCopies&) = delete;
    UninstallerCopies& operator=(const UninstallerCopies&) = delete;

    // Full paths of the copies made since construction.
    std::vector<std::string> Fresh() const;

    // The temporary directory, with its trailing backslash.
    static std::string TemporaryDirectory();

private:
    std::set<std::string> m_before;
};
