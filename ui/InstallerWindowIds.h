/* Ids of the installer window (dialog resource 103) and its controls. Plain
   macros, so that the resource script can include this header too. */
#pragma once

#define IDD_INSTALLER_WINDOW 103
#define IDI_WINDOW_LARGE 117
#define IDI_WINDOW_SMALL 119

#define IDC_WEB_LINK 1002          /* "Visit the Ostrane web page" */
#define IDC_LOCATION 1001          /* location box */
#define IDC_EULA 1005              /* the agreement */
#define IDC_ACCEPT 1006            /* "I agree ..." */
#define IDC_LOCATION_LINK 1007     /* "Location:", opens the folder browser */
#define IDC_PACKAGE_LINK 1008      /* "What's in the package" */
#define IDC_SEPARATOR_CHOICES 1009
#define IDC_SEPARATOR_BUTTONS 1010
#define IDC_NAME_PREFIX 1011       /* "Ostrane -" */
#define IDC_RUN_CONTROL_PANEL 1012
#define IDC_SEPARATOR_TOP 1013
#define IDC_SITE_LIST 1014
#define IDC_REPLACE_SITE 1015      /* choice A */
#define IDC_NEW_SITE 1016          /* choice B */
#define IDC_NEW_DEFAULT_SITE 1017  /* sub-choice B1 */
#define IDC_NEW_NAMED_SITE 1018    /* sub-choice B2 */
#define IDC_SITE_NAME 1019         /* name box */
