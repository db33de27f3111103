/*
 * Defines the one settings object that the installer's code shares.
 */
#include "installer/common/InstallSettings.h"

InstallSettings g_settings;
