#include "ZeDezOva/WinErrorText.h"

#include <gtest/gtest.h>

TEST(WinErrorText, DecimalBelowOneHundredThousand)
{
    EXPECT_EQ(WinErrorText(5).rfind("Windows error 5: ", 0), 0u) << WinErrorText(5);
}
