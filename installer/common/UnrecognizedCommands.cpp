#include "installer/common/UndoCommands.h"

#include "installer/common/RunLog.h"

namespace UndoCommands {

void NoteUnrecognized(const std::vector<std::string>& commands, const std::string& source)
{
    for (const std::string& command : commands)
        RunLog::Instance().Note("Unrecognized undo command in " + source + ", left alone: " + command);
}

}  // namespace UndoCommands
