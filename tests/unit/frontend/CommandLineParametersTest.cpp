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

}  // namespace

TEST(DecideMode, OnlyTheProgramPathAloneIsInteractive)
{
    EXPECT_EQ(ReadParameters(L"prog"), "interactive");
    EXPECT_EQ(ReadParameters(L"\"C:\\a b\\prog.exe\" \"\""), "interactive");  // "" is no argument
    EXPECT_EQ(ReadParameters(L"prog baz"), kMissing);                          // a stray word is unattended
    EXPECT_EQ(ReadParameters(L"prog -bogus"), kMissing);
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
        // A trailing backslash stays.
        {L"p -installDir=C:\\Srv\\ -force", "dir=C:\\Srv\\ site= settings= force"},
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
