/*
 * Runs one failing and one passing ZDZ_CHECK through RunOnCheckedThread, so that the recorder
 * takes the box and the way the thread ended can be read from its exit code.
 */
#include "tests/unit/errors/AssertionCapture.h"

TEST(Assertion, FailedCheckShowsItsTextInAnErrorBoxAndEndsTheThread)
{
    bool ranPastCheck = false;
    CapturedAssertion captured = RunOnCheckedThread([&] {
        // Being volatile, the operands are read at run time, so the compiler cannot settle 7 < 3
        // beforehand and drop the code after the check.
        volatile int length = 3, i = 7;
        ZDZ_CHECK(i < length, "ZeDezOva/datavect", 118);
        ranPastCheck = true;
    });
    ASSERT_TRUE(captured.boxShown);
    EXPECT_EQ(captured.text, ExpectedAssertionText("i < length", "ZeDezOva/datavect", 118));
    EXPECT_EQ(captured.caption, "Assertion failed");
    EXPECT_EQ(captured.style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(captured.owner, nullptr);
    EXPECT_EQ(captured.threadExitCode, 34821u);
    EXPECT_FALSE(ranPastCheck);
}

TEST(Assertion, PassingCheckShowsNothing)
{
    CapturedAssertion captured = RunOnCheckedThread([] {
        volatile int length = 3, i = 2;
        ZDZ_CHECK(i < length, "ZeDezOva/datavect", 118);
    });
    EXPECT_FALSE(captured.boxShown);
    EXPECT_EQ(captured.threadExitCode, 0u);
}
