#include "ZeDezOva/StructuredException.h"

#include <gtest/gtest.h>

#include <float.h>

#include <typeinfo>

namespace {

int g_destroyed = 0;

// Stands for an install action: its destructor must run while a fault
// unwinds the stack.
struct Scoped {
    ~Scoped() { ++g_destroyed; }
};

// Faults the compiler cannot see through: the pointer and the operands are
// read from volatile objects at run time.
__attribute__((noinline)) void WriteThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline)) void ReadThroughWildPointerHoldingScoped()
{
    Scoped inner;
    volatile int* volatile pointer = reinterpret_cast<volatile int*>(0x10);
    volatile int value = *pointer;
    (void)value;
}

__attribute__((noinline)) void DivideIntegerByZero()
{
    volatile int numerator = 7, denominator = 0;
    volatile int quotient = numerator / denominator;
    (void)quotient;
}

// Codes outside the table: an instruction the processor does not know, and
// an in-page error (a page of a mapped file that could not be read) raised in
// software, as the system would report it. The raising frame holds a scoped
// object too, so the unwinding must start in that frame with its registers.
__attribute__((noinline)) void ExecuteUndefinedInstruction() { asm volatile("ud2"); }

__attribute__((noinline)) void RaiseInPageErrorHoldingScoped()
{
    Scoped inner;
    // read access, the address, and the device's status (a data error)
    const ULONG_PTR details[3] = {0, 0x10000, 0xC000009C};
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, details);
}

// A privileged instruction in user mode.
__attribute__((noinline)) void ExecuteHalt() { asm volatile("hlt"); }

// A frame between the fault and the catch, holding a scoped object.
__attribute__((noinline)) void CallHoldingScoped(void (*fault)())
{
    Scoped middle;
    fault();
    g_destroyed += 100;  // never reached
}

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

TEST_F(StructuredExceptionTranslator, ProcessorFaultUnwindsLikeAThrow)
{
    struct Row {
        const char* name;
        void (*fault)();
        const std::type_info& type;
        const char* text;
        int destroyed;
    };
    const Row rows[] = {
        // a write through null in a frame without objects, one frame below a scoped object
        {"null write", &WriteThroughNull, typeid(SE_AccessViolation), "EXCEPTION_ACCESS_VIOLATION", 2},
        // the faulting frame itself holds a scoped object
        {"wild read", &ReadThroughWildPointerHoldingScoped, typeid(SE_AccessViolation),
         "EXCEPTION_ACCESS_VIOLATION", 3},
        {"integer division", &DivideIntegerByZero, typeid(SE_IntDivideByZero), "EXCEPTION_INT_DIVIDE_BY_ZERO", 2},
        {"privileged instruction", &ExecuteHalt, typeid(SE_PrivInstruction), "EXCEPTION_PRIV_INSTRUCTION", 2},
        // codes without a class of their own
        {"illegal instruction", &ExecuteUndefinedInstruction, typeid(StructuredException),
         "unrecognized structured exception", 2},
        {"in-page error raised by a call", &RaiseInPageErrorHoldingScoped, typeid(StructuredException),
         "unrecognized structured exception", 3},
    };
    // Twice: the translator must stay in place after it has translated.
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            g_destroyed = 0;
            try {
                Scoped outer;
                CallHoldingScoped(row.fault);
                ADD_FAILURE() << row.name << ": no exception";
            } catch (const std::exception& e) {
                // What the top level sees: a standard exception with the code's name.
                EXPECT_EQ(typeid(e), row.type) << row.name;
                EXPECT_STREQ(e.what(), row.text) << row.name;
            }
            EXPECT_EQ(g_destroyed, row.destroyed) << row.name;
        }
    }
}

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
