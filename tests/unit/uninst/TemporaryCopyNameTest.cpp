// The names the relocated uninstaller tries in the temporary directory.
#include "uninst/Relocation.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

TEST(TemporaryCopyName, FirstThePlainNameThenFourDigitsBelow9999)
{
    EXPECT_EQ("uninst.exe", TemporaryCopyName(0));
    for (int attempt = 1; attempt < 200; ++attempt) {
        std::string name = TemporaryCopyName(attempt);
        // Six letters, four digits and the four characters of ".exe" make 14; a name of another
        // length ends the test here, before substr(10) could throw on a short one.
        ASSERT_EQ(14u, name.size()) << name;
        EXPECT_EQ("uninst", name.substr(0, 6));
        EXPECT_EQ(".exe", name.substr(10));
        // isdigit is undefined for a negative char, hence the cast.
        for (int i = 6; i < 10; ++i)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[i]))) << name;
        EXPECT_NE("9999", name.substr(6, 4));
    }
}

}  // namespace
