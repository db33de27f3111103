#include "installer/common/Paths.h"

#include <gtest/gtest.h>

TEST(JoinPath, PutsExactlyOneBackslashBetweenNonEmptyParts)
{
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"C:\\Srv", "Ostrane.exe", "C:\\Srv\\Ostrane.exe"},   // neither has one: inserted
        {"C:\\Srv\\", "Ostrane.exe", "C:\\Srv\\Ostrane.exe"}, // a has it
        {"C:\\Srv", "\\Ostrane.exe", "C:\\Srv\\Ostrane.exe"}, // b has it
        {"C:\\Srv\\", "\\Ostrane.exe", "C:\\Srv\\Ostrane.exe"},  // both: one dropped
        {"C:\\", "\\\\x", "C:\\\\x"},                         // only one of b's is dropped
        {"", "uninst.exe", "uninst.exe"},                     // empty part: plain concatenation
        {"C:\\Srv", "", "C:\\Srv"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}
