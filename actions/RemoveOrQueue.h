// The undo of everything the installation placed in the file system: remove
// it now, or, when Windows refuses, say so and queue it for removal at the
// next restart. Files, directories and shortcuts differ only in their texts
// and in the call that removes them.
#pragma once

#include <windows.h>

#include <string>

struct RemovalTexts {
    std::string (*rollbackLine)(const std::string& consolePath);
    std::string (*failedLine)(const std::string& consoleErrorText);
    std::string (*failedBox)(const std::string& path, const std::string& errorText);  // interactive mode only
    const char* boxCaption;
    const char* scheduling;
    const char* schedulingFailed;
    // Directories only, null for the others: the box and the line, in place
    // of the scheduling, of one that holds an entry nobody queued.
    std::string (*keptBox)(const std::string& path, const std::string& errorText, const std::string& entry,
                           bool entryIsDirectory);
    std::string (*keptLine)(const std::string& consoleDirectory, const std::string& consoleEntry,
                            bool entryIsDirectory);
};

using RemoveFunction = BOOL(WINAPI*)(LPCSTR path);

// Writes the rollback line and removes the path; a refusal writes the failed
// line (and shows the error box in interactive mode), then the scheduling
// line, and queues the path; a directory that holds an entry nobody queued
// (what the server's set-up wrote) is kept instead, since a restart removes
// only an empty one. Never throws: it runs while the driver unwinds.
void RemoveOrQueueForRestart(const std::string& path, RemoveFunction remove, const RemovalTexts& texts) noexcept;
