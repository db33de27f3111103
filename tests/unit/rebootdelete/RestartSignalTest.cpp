#include "actions/RestartRequired.h"

#include "tests/support/TestRegistry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char MakerKey[] = "SOFTWARE\\Tessaro";

// A removal that queued something on a machine without the maker's key (an
// administrator deleted it, or the site's entry was all that was left): its
// restart signal must not make the maker's key volatile, or no later run
// could keep its journal below it until the restart. (This program's
// runs have queued something from here on; no other test here asks.)
TEST(RestartSignal, LeavesTheMakersKeyAbleToHoldLastingKeys)
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, MakerKey);
    NoteQueuedForRestart("C:\\ostrane-restart-signal\\Ostrane.exe");
    ASSERT_FALSE(SignalRestartRequired("Ostrane").empty());
    ASSERT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, RestartRequiredKey));

    HKEY lasting = nullptr;
    const LONG result =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro\\Installation journal", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &lasting, nullptr);
    EXPECT_EQ(result, ERROR_SUCCESS) << "a lasting key below the maker's key is refused";
    if (lasting)
        RegCloseKey(lasting);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, MakerKey);
}

}  // namespace
