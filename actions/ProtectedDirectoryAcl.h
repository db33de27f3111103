// The access control list the installation directory gets in place of the
// one it would inherit: the service account and the administrators may do
// everything, signed-in users may read and run. Every entry is inherited by
// subdirectories and files.
#pragma once

#include "rudaz/WinSecurity.h"

// Fills acl with, in this order: LocalSystem and Administrators
// FILE_ALL_ACCESS, then Authenticated Users (Everyone before Windows 2000,
// which lacks that group) GENERIC_READ | GENERIC_EXECUTE.
void FillProtectedDirectoryAcl(RIDez::Acl& acl);

// Fills acl with LocalSystem and Administrators FILE_ALL_ACCESS only, both
// inherited: a folder nobody else may write to, or even read.
void FillAdministratorsOnlyAcl(RIDez::Acl& acl);
