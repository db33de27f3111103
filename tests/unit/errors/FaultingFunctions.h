// Functions that fault in the ways the structured-exception translator must
// handle, for the tests of the translator with and without vectored
// handlers. Each keeps its own frame (noinline), so a fault leaves it through
// the unwinder; the scoped objects count the destructors that ran.
#pragma once

#include "ZeDezOva/StructuredException.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace faults {

inline int g_destroyed = 0;

// Stands for an install action: its destructor must run while a fault
// unwinds the stack.
struct Scoped {
    ~Scoped() { ++g_destroyed; }
};

// Faults the compiler cannot see through: the pointer and the operands are
// read from volatile objects at run time.
__attribute__((noinline)) inline void WriteThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline)) inline void ReadThroughWildPointerHoldingScoped()
{
    Scoped inner;
    volatile int* volatile pointer = reinterpret_cast<volatile int*>(0x10);
    volatile int value = *pointer;
    (void)value;
}

__attribute__((noinline)) inline void DivideIntegerByZero()
{
    volatile int numerator = 7, denominator = 0;
    volatile int quotient = numerator / denominator;
    (void)quotient;
}

// Codes outside the table: an instruction the processor does not know, and
// an in-page error (a page of a mapped file that could not be read) raised in
// software, as the system would report it. The raising frame holds a scoped
// object too, so the unwinding must start in that frame with its registers.
__attribute__((noinline)) inline void ExecuteUndefinedInstruction() { asm volatile("ud2"); }

__attribute__((noinline)) inline void RaiseInPageErrorHoldingScoped()
{
    Scoped inner;
    // read access, the address, and the device's status (a data error)
    const ULONG_PTR details[3] = {0, 0x10000, 0xC000009C};
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, details);
}

// A privileged instruction in user mode.
__attribute__((noinline)) inline void ExecuteHalt() { asm volatile("hlt"); }

// A frame between the fault and the catch, holding a scoped object.
__attribute__((noinline)) inline void CallHoldingScoped(void (*fault)())
{
    Scoped middle;
    fault();
    g_destroyed += 100;  // never reached
}

// Every fault above, below two frames holding scoped objects: each must be
// caught as the standard exception of its class and text, after every
// destructor between the fault and the catch ran.
inline void ExpectEachFaultUnwindsLikeAThrow()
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

}  // namespace faults
