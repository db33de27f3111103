/*
 * Compares the texts and codes that the exception classes hand out with fixed strings or with
 * WinErrorText. Fault codes go straight into ThrowStructuredException, so no real fault occurs and
 * these tests install no translator. Only the last test provokes a real failure: it installs the
 * out-of-memory handler and then asks for too large a block.
 */
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "ZeDezOva/WinErrorText.h"

#include <gtest/gtest.h>

#include <new>

TEST(ExceptionText, AnsiAndWideTextsReadTheSame)
{
    AException ansi("LoadLibrary(RICHED20.DLL) failed.");
    WException wide(L"LoadLibrary(RICHED20.DLL) failed.");
    EXPECT_STREQ(ansi.what(), wide.what());
    EXPECT_STREQ(WException(L"").what(), "");
}

TEST(ExceptionText, CopyOfAWideExceptionKeepsItsText)
{
    WException original(L"Wide text");
    // One copy is made on each side of original's first what() call, so neither may depend on
    // whether that call has happened.
    WException copy = original;       // copied before the first conversion
    EXPECT_STREQ(original.what(), "Wide text");
    WException later = original;      // and after it
    EXPECT_STREQ(copy.what(), "Wide text");
    EXPECT_STREQ(later.what(), "Wide text");
}

TEST(ExceptionText, SystemErrorNamesTheOperationAndKeepsTheCode)
{
    // The system's wording varies with its language, so the expected text is fetched instead of
    // spelled out; it already holds the "Windows error 5: " prefix.
    const std::string errorText = WinErrorText(ERROR_ACCESS_DENIED);
    SystemError ansi("RegCreateKeyEx()", ERROR_ACCESS_DENIED);
    SystemError wide(L"RegCreateKeyEx()", ERROR_ACCESS_DENIED);
    SystemError bare(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ansi.what(), "RegCreateKeyEx() failed: " + errorText);
    EXPECT_STREQ(wide.what(), ansi.what());
    EXPECT_EQ(bare.what(), errorText);
    EXPECT_EQ(ansi.ErrorCode(), 5u);
    EXPECT_EQ(wide.ErrorCode(), 5u);
    EXPECT_EQ(bare.ErrorCode(), 5u);
}

TEST(ExceptionText, FixedTexts)
{
    EXPECT_STREQ(InvalidUninstData().what(), "Invalid uninstallation data.");
    EXPECT_STREQ(InstallError("Target directory exists").what(), "Target directory exists");
}

TEST(ExceptionText, StructuredExceptionsCarryTheirCodesName)
{
    struct Row {
        DWORD code;
        const char* text;
    };
    const Row rows[] = {
        {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
        {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
        {EXCEPTION_STACK_OVERFLOW, "unrecognized structured exception"},  // a code without a class
        {0xE0000001, "unrecognized structured exception"},                 // a program's own code
    };
    for (const Row& row : rows) {
        try {
            // Catching the base class lets one handler serve the rows with a class of their own
            // and those without.
            ThrowStructuredException(row.code);
        } catch (const StructuredException& e) {
            EXPECT_STREQ(e.what(), row.text) << std::hex << row.code;
            EXPECT_EQ(e.Code(), row.code);
        }
    }
}

TEST(ExceptionText, EachFaultIsThrownAsItsOwnClass)
{
    // EXPECT_THROW accepts the named class or one derived from it, so a plain StructuredException
    // would fail here.
    EXPECT_THROW(ThrowStructuredException(EXCEPTION_ACCESS_VIOLATION), SE_AccessViolation);
    EXPECT_THROW(ThrowStructuredException(EXCEPTION_INT_OVERFLOW), SE_IntOverflow);
    EXPECT_THROW(ThrowStructuredException(EXCEPTION_FLT_UNDERFLOW), SE_FltUnderflow);
    EXPECT_THROW(ThrowStructuredException(EXCEPTION_BREAKPOINT), SE_Breakpoint);
}

TEST(OutOfMemory, FailedAllocationThrowsBadAllocation)
{
    InstallOutOfMemoryHandler();
    // Volatile keeps the unused allocation from being optimized away. Starting as null, it leaves
    // the final delete nothing to do when the allocation throws.
    void* volatile block = nullptr;
    try {
        // More than a 32-bit process can ever hold.
        block = ::operator new(0x7ff00000u);
        ADD_FAILURE() << "the allocation succeeded";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    ::operator delete(block);
}
