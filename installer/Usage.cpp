/*
 * Assembles the usage text from fixed wording, the product version and the web address.
 */
#include "installer/Usage.h"

#include "installer/common/Product.h"

// The option list and the limits 247 and 259 are plain text here, so they must be kept in step
// with the parser's callers and with MaxDirectoryPathLength and MaxFilePathLength. WriteLine adds
// a line break to the one at the end, which leaves a blank line after the text.
std::string UsageText()
{
    return std::string("This program will install Tessaro Ostrane ") + ProductVersion + "\n" +
           "on the machine it is being run on.\n"
           "\n"
           "Ostrane is an SSH2 server for Windows NT/2000/XP/2003.\n"
           "See " + ProductWebAddress + " for more information.\n"
           "\n"
           "This program must be run by a user with administrator privileges.\n"
           "If run without command line options, installation will be\n"
           "performed in interactive mode. If run with command line options,\n"
           "installation will be performed in unattended mode.\n"
           "\n"
           "Usage (unattended mode only):\n"
           " OstraneInstaller -installDir=directory OR -site=site-name\n"
           "                  [-acceptEULA] [-force] [-noRollback]\n"
           "                  [-settings=settings-file]\n"
           "                  [-log=log-file] [-restartExitCode]\n"
           "\n"
           " site-name: \"Ostrane\" for the default site\n"
           "            \"Ostrane-<name>\" for a named site\n"
           " directory: at most 247 characters, and short enough that the\n"
           "            site's files and start-menu links stay within 259\n";
}
