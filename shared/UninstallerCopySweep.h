// The uninstaller's relocated copies ("Tessaro Uninstall" or that and four
// digits, a folder of their own in the current user's temporary folder, see
// CreateAdminOnlyFolder) cannot delete themselves. Each copy and its folder
// are queued for the next restart once, and the next run of either program
// sweeps what earlier runs left: the copies that no process runs or holds
// any more, their folders once empty, and every queued deletion that names
// something of such a folder that is gone, whichever run queued it. So
// neither the temporary folder nor the restart's list grows run after run,
// and a machine that restarts keeps no copy either. No restart is owed for
// them (RestartRequired).
//
// A copy in use survives: the system refuses to delete a running program's
// file, and a copy written but not yet started is held open by its writer
// without delete sharing (HeldCopy). The sweep runs under the machine's
// installation lock, as every writer of a copy does until its copy is held.
#pragma once

#include <string>

// Removes the leftover copies and folders and takes back their queued
// deletions. Nothing else in the temporary folder is touched; a folder that
// is a reparse point is never entered. Never throws.
void SweepLeftoverUninstallerCopies();

// Queues a copy, then its folder, for deletion at the next restart (the
// restart works the list in order), each only when it is not queued yet.
void QueueUninstallerCopyForRestart(const std::string& copy, const std::string& folder);

// Takes back the queued deletions of a copy that never ran and of its
// folder, once both are deleted.
void TakeBackUninstallerCopyQueue(const std::string& copy, const std::string& folder);

// "Tessaro Uninstall", or that and four digits, ignoring case: a name the
// programs give a copy's folder.
bool IsUninstallerFolderName(const std::string& name);
