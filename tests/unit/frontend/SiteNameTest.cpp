#include "shared/SiteName.h"

#include <gtest/gtest.h>

TEST(SiteFromDirectory, NamesTheSiteAfterTheLastComponent)
{
    const struct {
        const char* directory;
        const char* site;
    } cases[] = {
        {"D:\\Srv\\Ostrane-Lab", "Ostrane-Lab"},
        {"D:\\Srv\\OSTRANE-Lab", "Ostrane-Lab"},   // prefix in any case; the name keeps its case
        {"D:\\Srv\\ostrane-LAB\\", "Ostrane-LAB"}, // trailing backslashes ignored
        {"D:\\Srv\\Ostrane-Lab\\\\", "Ostrane-Lab"},
        {"Ostrane-Lab", "Ostrane-Lab"},            // no backslash: its own last component
        {"C:\\Tools", "Ostrane"},                  // anything else is the default site
        {"C:\\Program Files\\Tessaro Ostrane", "Ostrane"},
        {"C:\\Ostrane-Lab\\Tools", "Ostrane"},     // only the last component counts
        {"C:\\Ostrane", "Ostrane"},
        {"C:\\OstraneLab", "Ostrane"},             // the hyphen is part of the prefix
        {"C:\\", "Ostrane"},
        {"", "Ostrane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteFromDirectory("Ostrane", c.directory), c.site) << c.directory;
}

TEST(SameSiteName, FoldsAsciiLettersOnly)
{
    EXPECT_TRUE(SameSiteName("ostrane-lab", "Ostrane-LAB"));
    EXPECT_FALSE(SameSiteName("Ostrane-Lab", "OstraneLab"));
    EXPECT_FALSE(SameSiteName("Ostrane-Lab", "Ostrane-Lab2"));
    EXPECT_FALSE(SameSiteName("Ostrane_", "Ostrane\x7f"));
}
