// Processor faults as C++ exceptions. Once the translator is installed, an
// access violation or a division by zero in the installer's own code unwinds
// the stack like any throw, so the scoped install actions undo themselves and
// the top level reports the fault as a std::exception named after its code.
// The out-of-memory handler sits here too: both are process-wide hooks the
// entry point installs before anything else runs.
#pragma once

#include <windows.h>

#include <exception>

// A structured exception whose code has no class of its own; the classes
// below derive from it, so one catch of StructuredException sees every fault.
class StructuredException : public std::exception {
public:
    explicit StructuredException(DWORD code) : m_code(code) {}
    DWORD Code() const { return m_code; }
    const char* what() const noexcept override;

private:
    DWORD m_code;
};

#define OSTRANE_SE_CLASS(name, code)                                \
    class name : public StructuredException {                       \
    public:                                                         \
        name() : StructuredException(code) {}                       \
    };

OSTRANE_SE_CLASS(SE_DatatypeMisalignment, EXCEPTION_DATATYPE_MISALIGNMENT)
OSTRANE_SE_CLASS(SE_Breakpoint, EXCEPTION_BREAKPOINT)
OSTRANE_SE_CLASS(SE_SingleStep, EXCEPTION_SINGLE_STEP)
OSTRANE_SE_CLASS(SE_AccessViolation, EXCEPTION_ACCESS_VIOLATION)
OSTRANE_SE_CLASS(SE_NoncontinuableException, EXCEPTION_NONCONTINUABLE_EXCEPTION)
OSTRANE_SE_CLASS(SE_ArrayBoundsExceeded, EXCEPTION_ARRAY_BOUNDS_EXCEEDED)
OSTRANE_SE_CLASS(SE_FltDenormalOperand, EXCEPTION_FLT_DENORMAL_OPERAND)
OSTRANE_SE_CLASS(SE_FltDivideByZero, EXCEPTION_FLT_DIVIDE_BY_ZERO)
OSTRANE_SE_CLASS(SE_FltInexactResult, EXCEPTION_FLT_INEXACT_RESULT)
OSTRANE_SE_CLASS(SE_FltInvalidOperation, EXCEPTION_FLT_INVALID_OPERATION)
OSTRANE_SE_CLASS(SE_FltOverflow, EXCEPTION_FLT_OVERFLOW)
OSTRANE_SE_CLASS(SE_FltStackCheck, EXCEPTION_FLT_STACK_CHECK)
OSTRANE_SE_CLASS(SE_FltUnderflow, EXCEPTION_FLT_UNDERFLOW)
OSTRANE_SE_CLASS(SE_IntDivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO)
OSTRANE_SE_CLASS(SE_IntOverflow, EXCEPTION_INT_OVERFLOW)
OSTRANE_SE_CLASS(SE_PrivInstruction, EXCEPTION_PRIV_INSTRUCTION)

#undef OSTRANE_SE_CLASS

// Throws the class that belongs to code, StructuredException itself for a
// code without one.
[[noreturn]] void ThrowStructuredException(DWORD code);

// True for the codes that have an SE_ class: the only ones the translator
// turns into C++ exceptions.
bool IsTranslatedStructuredException(DWORD code);

// Makes processor faults in code with unwind information throw the matching
// SE_ class from the faulting instruction. Faults in code the C++ unwinder
// cannot walk (system libraries), and every other exception code, are passed
// on untouched while someone else may still handle them; when nobody does,
// the last-chance filter throws them as StructuredException (codes without a
// class) from the faulting instruction of ours, or from the call of ours that
// raised them in software. Safe to call more than once.
void InstallStructuredExceptionTranslator();

// How the translator finds AddVectoredExceptionHandler (null where Windows
// has none, before XP). Tests set it, before the translator is installed, to
// a lookup that fails, so that the path of older systems runs here too.
extern FARPROC (*g_lookUpAddVectoredExceptionHandler)();

// Throws the product's out-of-memory exception: a std::bad_alloc whose text
// is "bad allocation". Every allocation failure that the code sees itself
// (a library reporting that it could not allocate) ends here, so it reads the
// same as one in operator new.
[[noreturn]] void ThrowOutOfMemory();

// Makes a failed operator new throw the out-of-memory exception above, so no
// allocation ever yields a null pointer.
void InstallOutOfMemoryHandler();
