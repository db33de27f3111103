// The uninstaller's commands in code page 932 (see DoubleByteTextTest.cpp):
// a registry value whose name ends in a character with the trail byte 0x5C
// is still found under its own key.
#include "rudaz/Registry.h"
#include "tests/support/StdoutCapture.h"
#include "uninst/CommandExecution.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const char kKey[] = "SOFTWARE\\OstraneCodePageUnit";
const std::string kKeyText = "HKEY_LOCAL_MACHINE\\SOFTWARE\\OstraneCodePageUnit";
// KATAKANA LETTER SO: 0x83 0x5C.
const std::string So = "\x83\x5C";

bool ValueExists(const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

TEST(UninstallerDoubleByte, DeletesTheValueWhoseNameEndsInATrailByteBackslash)
{
    ASSERT_EQ(GetACP(), 932u) << "the ja_JP.UTF-8 locale was not found";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, kKey);
    ASSERT_TRUE(key.SetString("x" + So, "1", false));
    ASSERT_TRUE(key.SetString("kept", "1", false));

    UninstParam commands;
    ASSERT_TRUE(commands.ParseParams(" \"-delRegValue=" + kKeyText + "\\x" + So + "\""));
    UninstLog log(true);
    std::vector<std::string> lines;
    {
        StdoutCapture capture;
        CommandExecution(commands, log).Run();
        lines = capture.Lines();
    }
    EXPECT_FALSE(ValueExists("x" + So));
    EXPECT_TRUE(ValueExists("kept"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Deleting registry value '" + kKeyText + "\\x" + So + "' succeeded.");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
}

}  // namespace
