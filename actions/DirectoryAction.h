// The install action that makes sure a directory exists: it creates the
// directory and each missing parent, records "-delDir=" for every one of
// them, and removes what it created when the installation is rolled back.
#pragma once

#include "actions/InstallAction.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// Contract: the directory's own command is appended before its parent's
// action is made, so the uninstaller removes the child first. A directory
// found present is committed from the start and never removed. The action
// owns the action of its nearest missing parent; destruction undoes this
// directory, then the parent (which undoes its own parent in turn). Missing
// parents get the default security; only the directory itself gets the
// given attributes. A parent found present that the earlier installation of
// the site recorded as its own (earlierOwn: the directories of the site
// this run replaces) is recorded again, as that installation had it.
class DirectoryAction final : public InstallAction {
public:
    // Failures end the run with SilentExit (101/102/103).
    explicit DirectoryAction(const std::string& path, SECURITY_ATTRIBUTES* attributes = nullptr,
                             const std::vector<std::string>& earlierOwn = std::vector<std::string>());
    ~DirectoryAction();

    // Commits the whole chain of parents with it.
    void Commit() override;

    const std::string& Path() const { return m_path; }
    bool Created() const { return m_created; }

private:
    void Undo() noexcept;

    std::string m_path;
    std::unique_ptr<DirectoryAction> m_parent;
    bool m_created = false;
};

// A removal in this process (the cleanup of a killed run, which the
// installer runs before it installs) left the directory in place because it
// holds what an uninstallation keeps: it is still the product's, and an
// action that finds it present records it again.
void NoteDirectoryKeptByRemoval(const std::string& path);

// The parent directory a path's action must take care of, or empty when the
// path has none: a drive ("X:", "\\?\X:"), a server or share ("\\server\share") is never created.
std::string ParentDirectoryOf(const std::string& path);
