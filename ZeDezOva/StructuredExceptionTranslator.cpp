// mingw's DWARF exceptions know nothing of Windows structured exceptions, so
// a fault is turned into a throw by hand: the exception handler edits the
// faulting thread's context so that, when the thread resumes, it enters a
// function that throws, with the stack laid out as if the faulting
// instruction had called it. The C++ unwinder then walks out of the faulting
// frame through its normal unwind tables; -fnon-call-exceptions makes those
// tables cover the instructions that can fault.

#include "ZeDezOva/StructuredException.h"

namespace {

// What the unwinder knows about the code at an address; libgcc fills it in.
struct DwarfEhBases {
    void* tbase;
    void* dbase;
    void* func;
};

}  // namespace

extern "C" const void* _Unwind_Find_FDE(void* pc, DwarfEhBases* bases);

// Entered with eax = the exception code and edx = the faulting address + 1.
// The fake return address points one byte into the faulting instruction: the
// unwinder looks up "return address - 1", which then lies inside that
// instruction and so inside its frame's exception region. Nothing is pushed
// by the exception handler itself: the dispatcher's own records lie just
// below the faulting stack pointer until the thread resumes.
extern "C" void OstraneFaultTrampoline();
extern "C" __attribute__((regparm(1), used, noinline)) void OstraneThrowFromFault(DWORD code)
{
    ThrowStructuredException(code);
}
asm(".text\n"
    ".globl _OstraneFaultTrampoline\n"
    "_OstraneFaultTrampoline:\n"
    "    pushl %edx\n"
    "    jmp _OstraneThrowFromFault\n");

namespace {

bool IsFloatingPointFault(DWORD code)
{
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
        return true;
    default:
        return false;
    }
}

// A pending floating-point exception would fault again at the first FPU
// instruction of the unwinder; the flags are cleared in the resumed context.
void ClearFloatingPointFlags(CONTEXT& context)
{
    const WORD x87ExceptionFlags = 0x3f;
    const WORD x87ErrorSummary = 0x80;
    const WORD x87Busy = 0x8000;
    if (context.ContextFlags & CONTEXT_FLOATING_POINT)
        context.FloatSave.StatusWord &= ~(x87ExceptionFlags | x87ErrorSummary | x87Busy);
    if ((context.ContextFlags & CONTEXT_EXTENDED_REGISTERS) == CONTEXT_EXTENDED_REGISTERS) {
        // MXCSR sits at offset 24 of the FXSAVE image.
        DWORD mxcsr;
        CopyMemory(&mxcsr, context.ExtendedRegisters + 24, sizeof mxcsr);
        mxcsr &= ~0x3fu;
        CopyMemory(context.ExtendedRegisters + 24, &mxcsr, sizeof mxcsr);
    }
}

// The entry of the unwind tables for the function holding address, or null:
// only code the C++ unwinder can walk may throw. A fault inside a system
// library (no tables) is left to Windows, as the search for a catch would
// otherwise end in std::terminate.
void* FunctionWithUnwindTables(DWORD address)
{
    DwarfEhBases bases = {};
    if (_Unwind_Find_FDE(reinterpret_cast<void*>(address), &bases) == nullptr)
        return nullptr;
    return bases.func;
}

// x87 faults are delayed: Windows reports them at the next floating-point
// instruction, which the compiler need not have placed in the exception
// region of the operation that failed. The unit records the failed
// instruction itself; it is taken when it lies in the same function, where
// the unwinder then finds the region it belongs to.
DWORD FaultingInstruction(DWORD code, const CONTEXT& context, void* function)
{
    if (IsFloatingPointFault(code) && (context.ContextFlags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT) {
        DWORD failed = context.FloatSave.ErrorOffset;
        if (failed != 0 && failed < context.Eip && FunctionWithUnwindTables(failed) == function)
            return failed;
    }
    return context.Eip;
}

LONG RedirectFaultToThrow(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    CONTEXT& context = *pointers->ContextRecord;
    // Everything else (C++ runtime exceptions of other compilers, debugger
    // notifications, guard pages, stack overflow) belongs to someone else.
    if (!IsTranslatedStructuredException(record.ExceptionCode) || (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_SEARCH;
    if ((context.ContextFlags & CONTEXT_CONTROL) != CONTEXT_CONTROL)
        return EXCEPTION_CONTINUE_SEARCH;
    void* function = FunctionWithUnwindTables(context.Eip);
    if (function == nullptr)
        return EXCEPTION_CONTINUE_SEARCH;

    DWORD faultingInstruction = FaultingInstruction(record.ExceptionCode, context, function);
    if (IsFloatingPointFault(record.ExceptionCode))
        ClearFloatingPointFlags(context);
    context.Eax = record.ExceptionCode;
    context.Edx = faultingInstruction + 1;
    context.Eip = reinterpret_cast<DWORD>(&OstraneFaultTrampoline);
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* pointers) { return RedirectFaultToThrow(pointers); }
LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers) { return RedirectFaultToThrow(pointers); }

using AddVectoredExceptionHandlerFunction = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);

}  // namespace

void InstallStructuredExceptionTranslator()
{
    static bool installed = false;
    if (installed)
        return;
    // Vectored handlers see a fault before any frame-based handler of the
    // system libraries between the fault and our catch. They exist from
    // Windows XP on; earlier systems get the top-level filter, which still
    // runs before the faulting stack is unwound.
    auto addVectoredHandler = reinterpret_cast<AddVectoredExceptionHandlerFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddVectoredExceptionHandler")));
    if (!addVectoredHandler || !addVectoredHandler(1, &VectoredHandler))
        SetUnhandledExceptionFilter(&TopLevelFilter);
    installed = true;
}
