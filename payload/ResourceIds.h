// Numeric ids of the installer's own resources. Plain macros, so that the
// resource script can include this header too.
#pragma once

#define IDR_PAYLOAD 130       /* "BINARY": the package, an LZMA-alone stream of framed files */
#define IDR_UNINSTALLER 110   /* "BINARY": uninst.exe as one zlib stream */
#define IDR_EULA_RTF 129      /* "RTF": the End-User License Agreement */
#define IDR_CONTENTS_RTF 130  /* "RTF": what the package contains */
#define IDR_INTEGRITY 140     /* "BINARY": the integrity record of the installer file (IntegrityLayout.h) */
