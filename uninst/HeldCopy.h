// A copy of the uninstaller written into its folder in the temporary folder
// but not started yet, kept from another run's sweep of leftover copies
// (SweepLeftoverUninstallerCopies): open for reading without delete
// sharing, which refuses every deletion while CreateProcess can still open
// the file to start it. Once the copy's process runs, the system refuses
// the deletion of its program's file itself, and the hold can end.
#pragma once

#include "rudaz/Handles.h"

#include <string>

class HeldCopy {
public:
    explicit HeldCopy(const std::string& copy);
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;

    void Release() { m_file.reset(); }

private:
    RIDez::UniqueFile m_file;
};
