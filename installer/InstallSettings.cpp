/*
 * Defines the one settings object shared by the installer's steps.
 */
#include "installer/InstallSettings.h"

InstallSettings g_settings;
