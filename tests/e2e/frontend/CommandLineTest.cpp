// The installer's answers to help requests and command-line errors, byte for
// byte, from the real program. Every case here is unattended: a run with no
// arguments opens the installer window and is never started by a test.
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

namespace {

// Transcribed from the product's documentation, not from the code, with the
// console's CR LF line ends.
const char kUsage[] =
    "This program will install Tessaro Ostrane 4.26\r\n"
    "on the machine it is being run on.\r\n"
    "\r\n"
    "Ostrane is an SSH2 server for Windows NT/2000/XP/2003.\r\n"
    "See https://www.tessaro.example/ostrane/ for more information.\r\n"
    "\r\n"
    "This program must be run by a user with administrator privileges.\r\n"
    "If run without command line options, installation will be\r\n"
    "performed in interactive mode. If run with command line options,\r\n"
    "installation will be performed in unattended mode.\r\n"
    "\r\n"
    "Usage (unattended mode only):\r\n"
    " OstraneInstaller -installDir=directory OR -site=site-name\r\n"
    "                  [-acceptEULA] [-force] [-noRollback]\r\n"
    "                  [-settings=settings-file]\r\n"
    "                  [-log=log-file] [-restartExitCode]\r\n"
    "\r\n"
    " site-name: \"Ostrane\" for the default site\r\n"
    "            \"Ostrane-<name>\" for a named site\r\n"
    " directory: at most 247 characters, and short enough that the\r\n"
    "            site's files and start-menu links stay within 259\r\n"
    "\r\n";

ProcessOutput RunInstaller(const std::string& arguments)
{
    return RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " " + arguments);
}

struct ErrorCase {
    const char* arguments;
    const char* message;  // the lines before the empty line and the usage text
};

}  // namespace

TEST(InstallerCommandLine, HelpPrintsOnlyTheUsageTextAndWinsOverEveryError)
{
    for (const char* arguments : {
             "-h",
             "/HELP",
             "-?",
             "/?",
             "-help stray -bogus",                                  // over leftovers
             "-site=Ostrane-Lab -installDir=C:\\Tools /h",          // over the mismatch
             "-acceptEULA /Help",                                   // over the missing directory
         }) {
        ProcessOutput run = RunInstaller(arguments);
        EXPECT_EQ(run.exitCode, 200u) << arguments;
        EXPECT_EQ(run.out, kUsage) << arguments;
        EXPECT_EQ(run.err, "") << arguments;
    }
}

TEST(InstallerCommandLine, EachErrorPrintsItsMessageAnEmptyLineAndTheUsageText)
{
    const ErrorCase cases[] = {
        // A stray word makes the run unattended; the missing directory is reported first.
        {"baz", "Missing '-installDir' or '-site' parameter."},
        {"-installDir= -acceptEULA", "Missing '-installDir' or '-site' parameter."},
        {"-site=Ostrane-Lab -installDir=C:\\Tools", "Mismatching '-installDir' and '-site' parameters."},
        // The quoted directory keeps its blanks and names the default site.
        {"-site=Ostrane-Lab \"-installDir=C:\\Program Files\\Tessaro Ostrane\"",
         "Mismatching '-installDir' and '-site' parameters."},
        // The quoted directory agrees with the site; only the leftovers remain.
        {"-installDir=\"C:\\a b\\OSTRANE-lab\" -site=ostrane-LAB foo -bar=x /Zed baz",
         "Invalid command option: foo.\r\nInvalid command option: baz.\r\n"
         "Invalid command parameter: -bar=x.\r\nInvalid command parameter: -Zed."},
        // The second force replaces the first, which is then no switch.
        {"-installDir=C:\\x -force /FORCE=1", "Invalid command parameter: -force=1."},
    };
    for (const ErrorCase& c : cases) {
        ProcessOutput run = RunInstaller(c.arguments);
        EXPECT_EQ(run.exitCode, 201u) << c.arguments;
        EXPECT_EQ(run.out, std::string(c.message) + "\r\n\r\n" + kUsage) << c.arguments;
        EXPECT_EQ(run.err, "") << c.arguments;
    }
}
