// The vocabulary of undo commands, shared by the installer's writer, the
// journal of a running installation and the uninstaller's reader: one table
// gives every kind its number and its name, so a kind is spelt once. The
// writer takes the kind, not its name: a misspelt kind does not compile.
//
// A kind's number is also its order of execution: the uninstaller works its
// list off kind by kind, whatever order the string had.
//
// Adding a kind: its row here (number and name), the action that writes it
// with the one function that undoes it (in-process and in the uninstaller),
// and its row of the uninstaller's work table (uninst/CommandWork.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum CommandKind : DWORD {
    // Not a kind: a name that no row of the table spells.
    UnknownKind = 0,
    ExecNow = 1,
    ShareResWith = 2,
    UnregSvc = 3,
    UnregSvr = 4,
    DelMainFile = 5,
    DelRegValue = 6,
    DelRegKey = 7,
    DelFile = 8,
    DelDir = 9,
    SchdlDelFile = 10,
    SchdlDelDir = 11,
    RstFileAssoc = 12,
    // The extension's owner before the installation: given back after the
    // product's own keys are gone.
    PrevFileAssoc = 13,
    // Only in the journal of a running installation, never in an Uninstall
    // entry: the access list an existing directory had before the run gave
    // it the product's own.
    RstDirAcl = 14,
    // Never in a string: added while a sibling's list is read, to give an
    // extension back to the sibling's ProgID.
    Reassociate = 100,
    // Never in a string: the "-delRegKey" of the site's own Uninstall entry,
    // moved behind everything else, so that an uninstallation stopped on the
    // way still has its entry to be run again from.
    DelOwnEntry = 101,
    // Never in a string: the "-delFile" of the uninstaller that the site's
    // entry starts, and the "-delDir" of each directory that holds it, moved
    // behind the entry: for as long as the entry is listed, its command can
    // start. From the entry's deletion on, what is left is recorded
    // (uninst/UnfinishedRemoval.h), so that the same command run again, or
    // the installer, still finishes the removal.
    DelOwnUninstaller = 102,
    DelOwnDirectory = 103,
};

namespace UndoCommands {

struct Spelling {
    CommandKind kind;
    // As it stands in a string, after its "-": "delFile".
    const char* name;
};

// Every kind that stands in a string, in the order of its number.
inline constexpr Spelling Table[] = {
    {ExecNow, "execNow"},           {ShareResWith, "shareResWith"}, {UnregSvc, "unregSvc"},
    {UnregSvr, "unregSvr"},         {DelMainFile, "delMainFile"},   {DelRegValue, "delRegValue"},
    {DelRegKey, "delRegKey"},       {DelFile, "delFile"},           {DelDir, "delDir"},
    {SchdlDelFile, "schdlDelFile"}, {SchdlDelDir, "schdlDelDir"},   {RstFileAssoc, "rstFileAssoc"},
    {PrevFileAssoc, "prevFileAssoc"}, {RstDirAcl, "rstDirAcl"},
};

// The kind a name spells, its "-" included ("-delFile"), compared without
// case as every earlier uninstaller read it; UnknownKind for any other name.
CommandKind KindOf(const std::wstring& nameWithDash);

// The command as the installer writes it, with its leading blank:
// ' "-delFile=C:\x"'. DelOwnEntry, DelOwnUninstaller and DelOwnDirectory
// are written as the "-delRegKey", "-delFile" and "-delDir" they came from; Reassociate and UnknownKind never stand in a string and give an
// empty text.
std::string Text(CommandKind kind, const std::string& argument);

// The kind a command stands as in a string: the one a moved kind came from
// (DelOwnEntry: DelRegKey), any other kind itself.
CommandKind WrittenKind(CommandKind kind);

// Commands read from source (an Uninstall entry, a journal) whose names no
// kind spells, each as "-name=value": a line each in the run's log, which
// the console does not show. Such a command is left alone, as every
// uninstaller has left it; the log says so instead of nothing.
void NoteUnrecognized(const std::vector<std::string>& commands, const std::string& source);

}  // namespace UndoCommands
