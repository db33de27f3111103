// The translator as Windows NT 4.0 and 2000 get it: without vectored
// handlers (the lookup is made to fail, as it does there), so the last-chance
// filter alone turns faults into throws. Its own program, so that no test
// installs the translator with a vectored handler first.
#include "ZeDezOva/StructuredException.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

int g_destroyed = 0;

struct Scoped {
    ~Scoped() { ++g_destroyed; }
};

__attribute__((noinline)) void WriteThroughNullHoldingScoped()
{
    Scoped inner;
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline)) void DivideIntegerByZero()
{
    volatile int numerator = 7, denominator = 0;
    volatile int quotient = numerator / denominator;
    (void)quotient;
}

__attribute__((noinline)) void ExecuteUndefinedInstruction() { asm volatile("ud2"); }

__attribute__((noinline)) void RaiseInPageErrorHoldingScoped()
{
    Scoped inner;
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 0, nullptr);
}

__attribute__((noinline)) void CallHoldingScoped(void (*fault)())
{
    Scoped middle;
    fault();
    g_destroyed += 100;  // never reached
}

FARPROC NoVectoredHandlers() { return nullptr; }

class FilterOnlyTranslator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_lookUpAddVectoredExceptionHandler = &NoVectoredHandlers;
        InstallStructuredExceptionTranslator();
    }
};

}  // namespace

TEST_F(FilterOnlyTranslator, FaultsUnwindLikeAThrow)
{
    struct Row {
        const char* name;
        void (*fault)();
        const std::type_info& type;
        int destroyed;
    };
    const Row rows[] = {
        {"null write", &WriteThroughNullHoldingScoped, typeid(SE_AccessViolation), 3},
        {"integer division", &DivideIntegerByZero, typeid(SE_IntDivideByZero), 2},
        {"illegal instruction", &ExecuteUndefinedInstruction, typeid(StructuredException), 2},
        {"in-page error raised by a call", &RaiseInPageErrorHoldingScoped, typeid(StructuredException), 3},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            g_destroyed = 0;
            try {
                Scoped outer;
                CallHoldingScoped(row.fault);
                ADD_FAILURE() << row.name << ": no exception";
            } catch (const std::exception& e) {
                EXPECT_EQ(typeid(e), row.type) << row.name;
            }
            EXPECT_EQ(g_destroyed, row.destroyed) << row.name;
        }
    }
}

TEST_F(FilterOnlyTranslator, FaultsThatASystemHandlerTakesStayThere)
{
    // lstrlenA catches the fault of a null string itself and answers 0: the
    // filter only sees what nobody handled.
    EXPECT_EQ(lstrlenA(nullptr), 0);
}
