// The undo of giving an existing installation directory the product's own
// access list: the list it had before goes back, by the run's own rollback
// and, through the journal, by the cleanup after a run that was killed. The
// journal's command, "-rstDirAcl=<directory>:<descriptor as text>", is never
// part of an Uninstall entry: a removal leaves a directory it did not create
// with the list the installation gave it, as it always has.
#pragma once

#include "rudaz/WinSecurity.h"

#include <string>

namespace DirectoryAclUndo {

// Records the command in the journal ahead of the step. A list that cannot
// be written as text is not recorded: the run goes on without that undo,
// as it goes on without a journal it cannot write.
void RecordAhead(const std::string& directory, const RIDez::FileDacl& previous) noexcept;

// The command's argument split at its last colon (the descriptor's text has
// none); false when there is no colon or either part is empty.
bool SplitArgument(const std::string& argument, std::string& directory, std::string& descriptorText);

// Gives directory the list previous was read as, its protection too from
// Windows 2000 on (before, a list has none). Throws std::exception.
void Restore(const std::string& directory, const RIDez::FileDacl& previous);

}  // namespace DirectoryAclUndo
