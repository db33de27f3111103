#include "ZeDezOva/StructuredException.h"
#include "tests/unit/errors/FaultingFunctions.h"

#include <gtest/gtest.h>

#include <float.h>

#include <typeinfo>

namespace {

using namespace faults;

__attribute__((noinline)) void DivideFloatByZeroUnmasked()
{
    unsigned int previous = 0;
    _controlfp_s(&previous, _MCW_EM & ~_EM_ZERODIVIDE, _MCW_EM);
    volatile double numerator = 1.0, denominator = 0.0;
    struct RestoreMask {
        unsigned int mask;
        ~RestoreMask()
        {
            _clearfp();
            unsigned int ignored;
            _controlfp_s(&ignored, mask, _MCW_EM);
        }
    } restore{previous};
    volatile double quotient = numerator / denominator;
    (void)quotient;
}

class StructuredExceptionTranslator : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStructuredExceptionTranslator(); }
};

LONG CALLBACK AcceptOwnCode(EXCEPTION_POINTERS* pointers)
{
    // Raised by the test itself in software: resuming returns from RaiseException.
    if (pointers->ExceptionRecord->ExceptionInformation[0] == 0x0e5a)
        return EXCEPTION_CONTINUE_EXECUTION;
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TEST_F(StructuredExceptionTranslator, ProcessorFaultUnwindsLikeAThrow) { ExpectEachFaultUnwindsLikeAThrow(); }

TEST_F(StructuredExceptionTranslator, FloatingPointFaultIsTranslatedAndCleared)
{
    g_destroyed = 0;
    try {
        Scoped outer;
        DivideFloatByZeroUnmasked();
        ADD_FAILURE() << "no exception";
    } catch (const SE_FltDivideByZero& e) {
        EXPECT_STREQ(e.what(), "EXCEPTION_FLT_DIVIDE_BY_ZERO");
    }
    EXPECT_EQ(g_destroyed, 1);
    // The unit is usable again: no pending exception faults the next operation.
    volatile double a = 3.0, b = 2.0;
    EXPECT_EQ(a / b, 1.5);
}

TEST_F(StructuredExceptionTranslator, ExceptionsOfOthersArePassedOn)
{
    // lstrlenA catches the fault of a null string itself and answers 0.
    EXPECT_EQ(lstrlenA(nullptr), 0);
    // The debugger notification is raised and handled inside the system.
    OutputDebugStringA("translator test\n");

    // Raised in software, even with a fault's code: the test's own handler,
    // behind the translator, must see it.
    PVOID handler = AddVectoredExceptionHandler(0, &AcceptOwnCode);
    ASSERT_NE(handler, nullptr);
    const ULONG_PTR marker = 0x0e5a;
    EXPECT_NO_THROW(RaiseException(0xE0000001, 0, 1, &marker));
    EXPECT_NO_THROW(RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 1, &marker));
    RemoveVectoredExceptionHandler(handler);
}
