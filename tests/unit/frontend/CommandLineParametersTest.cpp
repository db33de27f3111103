#include "installer/CommandLineParameters.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/CmdLine.h"
#include "installer/common/InstallSettings.h"

#include <gtest/gtest.h>

namespace {

// The outcome of step 3 of an unattended run, as one comparable text:
// "exit 200", "error: <message>" or the fields that were set.
std::string ReadParameters(const wchar_t* source)
{
    CmdLine cmdLine(source, CmdLine::InstallerFlags);
    InstallSettings settings;
    DecideMode(cmdLine, settings);
    if (settings.interactive)
        return "interactive";
    try {
        UnattendedParameters parameters = ReadUnattendedParameters(settings);
        return "dir=" + settings.installDir + " site=" + parameters.site + " settings=" + parameters.settingsFile +
               (settings.force ? " force" : "") + (settings.noRollback ? " noRollback" : "") +
               (settings.acceptEULA ? " acceptEULA" : "");
    } catch (const SilentExit& exit) {
        return "exit " + std::to_string(exit.ExitCode());
    } catch (const CmdLine::Err& error) {
        return std::string("error: ") + error.what();
    }
}

const char kMissing[] = "error: Missing '-installDir' or '-site' parameter.";
const char kMismatch[] = "error: Mismatching '-installDir' and '-site' parameters.";

// The test prefix runs in code page 1252.
std::string UnrepresentableIn1252(const std::string& name)
{
    return "error: The '-" + name + "' parameter contains characters that the ANSI code page of this system "
           "(1252) cannot represent.";
}

}  // namespace

TEST(DecideMode, OnlyTheProgramPathAloneIsInteractive)
{
    EXPECT_EQ(ReadParameters(L"prog"), "interactive");
    EXPECT_EQ(ReadParameters(L"\"C:\\a b\\prog.exe\" \"\""), "interactive");  // "" is no argument
    EXPECT_EQ(ReadParameters(L"prog baz"), kMissing);                          // a stray word is unattended
    EXPECT_EQ(ReadParameters(L"prog -bogus"), kMissing);
    // How a run reports does not make it unattended: the window logs too.
    EXPECT_EQ(ReadParameters(L"prog -log=C:\\x.log -restartExitCode"), "interactive");
    EXPECT_EQ(ReadParameters(L"prog -log=C:\\x.log -force"), kMissing);
    EXPECT_EQ(ReadParameters(L"prog -log"), kMissing);  // no file named: a mistyped option
}

TEST(ReadUnattendedParameters, FailsInItsOrderWithItsTexts)
{
    const struct {
        const wchar_t* source;
        std::string outcome;
    } cases[] = {
        // Help wins over every other error.
        {L"p -h -site=Ostrane-Lab -installDir=C:\\Tools -bogus", "exit 200"},
        {L"p /HELP", "exit 200"},
        {L"p /?", "exit 200"},
        // Missing parameters come before leftovers.
        {L"p baz -bogus", kMissing},
        {L"p -installDir= -acceptEULA", kMissing},  // an empty value is missing
        {L"p -installDir -site=", kMissing},        // a switch is no value; nor is an empty one
        {L"p -site=Ostrane-Lab -installDir=C:\\Tools", kMismatch},
        {L"p -site=Ostrane -installDir=D:\\Ostrane-Lab", kMismatch},
        // Leftovers: words in order, then options by name.
        {L"p -installDir=C:\\x -foo -bar=x baz",
         "error: Invalid command option: baz.\nInvalid command parameter: -bar=x.\nInvalid command parameter: -foo."},
        // The second force replaces the first, so it is no switch and is left over.
        {L"p -installDir=C:\\x -force -force=1", "error: Invalid command parameter: -force=1."},
        {L"p -installDir=C:\\x /Bogus=", "error: Invalid command parameter: -Bogus=."},
        // Text the ANSI code page (1252 here) cannot hold is refused, not
        // mapped to a look-alike: the fullwidth backslash would become a
        // separator and the fullwidth dots a way up.
        {L"p -installDir=C:\\bf3\xFF3Csub", UnrepresentableIn1252("installDir")},
        {L"p -installDir=C:\\bf1\xFF3C\xFF0E\xFF0E\xFF3C" L"bf2", UnrepresentableIn1252("installDir")},
        {L"p -site=Ostrane-\x0141" L"ab", UnrepresentableIn1252("site")},  // best fit: Ostrane-Lab
        {L"p -installDir=C:\\x \"-settings=C:\\\x65E5.osf\"", UnrepresentableIn1252("settings")},
        // What 1252 holds passes as it is.
        {L"p -installDir=C:\\Caf\xE9 -settings=x -bogus", "error: Invalid command parameter: -bogus."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadParameters(c.source), c.outcome) << testing::PrintToString(std::wstring(c.source));
}

TEST(ReadUnattendedParameters, SetsWhatItAccepts)
{
    const struct {
        const wchar_t* source;
        std::string outcome;
    } cases[] = {
        // Quoted directory with blanks arrives without its quotes.
        {L"p -installDir=\"C:\\Program Files\\Tessaro Ostrane\" -acceptEULA",
         "dir=C:\\Program Files\\Tessaro Ostrane site= settings= acceptEULA"},
        // The directory takes its full form at once: no trailing separator,
        // dots, doubled or forward separators, trailing dots and blanks.
        {L"p -installDir=C:\\Srv\\ -force", "dir=C:\\Srv site= settings= force"},
        {L"p -installDir=C:\\rb2\\sub\\.", "dir=C:\\rb2\\sub site= settings="},
        {L"p -installDir=C:\\rb2\\sub\\..", "dir=C:\\rb2 site= settings="},
        {L"p \"-installDir=C:\\ts\\x \"", "dir=C:\\ts\\x site= settings="},
        {L"p -installDir=C:/a//b/./c.. -acceptEULA", "dir=C:\\a\\b\\c site= settings= acceptEULA"},
        // The site is that of the full form, so it agrees with -site.
        {L"p -site=Ostrane-Lab -installDir=C:\\x\\Ostrane-Lab\\.", "dir=C:\\x\\Ostrane-Lab site=Ostrane-Lab settings="},
        // A root keeps its separator: the installation directory refuses it later.
        {L"p -installDir=C:\\", "dir=C:\\ site= settings="},
        // Not absolute: taken below a current directory nobody chose.
        {L"p -installDir=C:", "exit 102"},
        {L"p -installDir=Srv\\x", "exit 102"},
        // The directory gives the default site, which agrees with Ostrane.
        {L"p -site=Ostrane -installDir=C:\\Tools", "dir=C:\\Tools site=Ostrane settings="},
        {L"p -site=ostrane-lab -installDir=D:\\Ostrane-LAB", "dir=D:\\Ostrane-LAB site=ostrane-lab settings="},
        // A site alone leaves the directory to the driver.
        {L"p -site=Ostrane-Lab", "dir= site=Ostrane-Lab settings="},
        // Either prefix, any case.
        {L"p /FORCE /NoRollBack /accepteula /INSTALLDIR=C:\\x \"-settings=C:\\a b\\s.osf\"",
         "dir=C:\\x site= settings=C:\\a b\\s.osf force noRollback acceptEULA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadParameters(c.source), c.outcome) << testing::PrintToString(std::wstring(c.source));
}

TEST(ParseInstallParameters, WithoutBaseSiteTheSiteIsNoParameter)
{
    CmdLine cmdLine(L"p -site=Ostrane", CmdLine::InstallerFlags);
    InstallSettings settings;
    DecideMode(cmdLine, settings);
    try {
        ParseInstallParameters(settings, "");
        FAIL() << "no error";
    } catch (const CmdLine::Err& error) {
        EXPECT_STREQ(error.what(), "Missing '-installDir' parameter.");
    }
    EXPECT_THROW(cmdLine.CheckAllUsed(false), CmdLine::Err);  // -site was not consumed
}
