// Numeric ids of the uninstaller's resources. Plain macros, so that the
// resource script can include this header too.
#pragma once

#define IDI_UNINSTALLER 1
#define IDD_UNINSTALLER 102
#define IDC_LOG_LIST 1003
#define IDC_LOG_GROUP 1004
