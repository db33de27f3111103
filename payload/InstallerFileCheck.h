// The check of an installer file against its integrity record (see
// IntegrityLayout.h): the whole file is read in large blocks before the
// installer changes anything, so that a copy damaged on its way (a bad
// download, copy or disk) is refused whole instead of installing what its
// decoder fails to notice. It reads the file alone and keeps no state, so
// it may run on any thread, beside the early decoding of the payload.
#pragma once

#include <windows.h>

#include <string>

enum class InstallerFileVerdict {
    Intact,
    Damaged,   // the bytes or the length differ from the record's
    NoRecord,  // no record, or one never written or unreadable
    Unreadable,
};

struct InstallerFileCheck {
    InstallerFileVerdict verdict = InstallerFileVerdict::Intact;
    std::string failure;  // Unreadable: which call failed and why
};

// Contract: never throws for what the file holds; a failed allocation
// throws as everywhere.
InstallerFileCheck CheckInstallerFile(const std::string& path);
// The same over a file already open for reading (its position is moved);
// the running installer opens its own by its wide name, which a folder
// name beyond the ANSI code page does not spoil.
InstallerFileCheck CheckOpenInstallerFile(HANDLE file);
