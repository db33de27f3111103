// mingw's DWARF exceptions know nothing of Windows structured exceptions, so
// a fault is turned into a throw by hand: the exception handler edits the
// faulting thread's context so that, when the thread resumes, it enters a
// function that throws, with the stack laid out as if the faulting
// instruction had called it. The C++ unwinder then walks out of the faulting
// frame through its normal unwind tables; -fnon-call-exceptions makes those
// tables cover the instructions that can fault.

#include "ZeDezOva/StructuredException.h"

#include <cstddef>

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

// An exception raised in software (RaiseException) has no faulting
// instruction of ours: the context lies inside the system library that raised
// it, which the C++ unwinder cannot walk. Such an exception is let return
// from the raising call instead, into the trampoline below, after the return
// address of that call was swapped for the trampoline's. The raising function
// then restores the caller's registers itself. The trampoline puts the stack
// pointer back where the call left it (the slot of the return address: a
// stdcall callee has popped its arguments too) and enters the thrower as if
// the call had called it.
namespace {

struct PendingRaise {
    DWORD* returnSlot = nullptr;
    DWORD returnAddress = 0;
    DWORD code = 0;
};
thread_local PendingRaise t_pendingRaise;

}  // namespace

extern "C" void OstraneRaiseTrampoline();
extern "C" __attribute__((used)) PendingRaise* OstraneCurrentPendingRaise() { return &t_pendingRaise; }
asm(".text\n"
    ".globl _OstraneRaiseTrampoline\n"
    "_OstraneRaiseTrampoline:\n"
    "    call _OstraneCurrentPendingRaise\n"
    "    movl (%eax), %esp\n"      // back to the return address's slot
    "    movl 4(%eax), %edx\n"
    "    movl %edx, (%esp)\n"      // which gets the call's own return address again
    "    movl 8(%eax), %edx\n"
    "    movl $0, (%eax)\n"        // no longer pending
    "    movl %edx, %eax\n"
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

// Makes the faulting thread throw the exception of code from the faulting
// instruction when it resumes.
LONG ThrowFromFaultingInstruction(DWORD code, CONTEXT& context, void* function)
{
    DWORD faultingInstruction = FaultingInstruction(code, context, function);
    if (IsFloatingPointFault(code))
        ClearFloatingPointFlags(context);
    context.Eax = code;
    context.Edx = faultingInstruction + 1;
    context.Eip = reinterpret_cast<DWORD>(&OstraneFaultTrampoline);
    return EXCEPTION_CONTINUE_EXECUTION;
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
    return ThrowFromFaultingInstruction(record.ExceptionCode, context, function);
}

// True when the bytes before address end in a near call (direct, through
// memory or through a register): address is then a return address.
bool FollowsCall(const BYTE* address)
{
    if (address[-5] == 0xE8)
        return true;
    const BYTE* opcode6 = address - 6;
    if (opcode6[0] == 0xFF && (opcode6[1] == 0x15 || ((opcode6[1] & 0xF8) == 0x90 && opcode6[1] != 0x94)))
        return true;
    const BYTE* opcode3 = address - 3;
    if (opcode3[0] == 0xFF && (opcode3[1] & 0xF8) == 0x50 && opcode3[1] != 0x54)
        return true;
    const BYTE* opcode2 = address - 2;
    return opcode2[0] == 0xFF && (opcode2[1] & 0xF8) == 0xD0;
}

// True when value points into executable code of a loaded module, far
// enough from the start of its region that the bytes of a call before it
// can be read.
bool IsCodeOfSomeModule(DWORD value)
{
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(value), &info, sizeof info) != sizeof info)
        return false;
    const DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return info.State == MEM_COMMIT && info.Type == MEM_IMAGE && (info.Protect & executable) &&
           value >= reinterpret_cast<DWORD>(info.BaseAddress) + 6;
}

const NT_TIB* CurrentThreadTib()
{
    NT_TIB* tib;
    asm("movl %%fs:0x18, %0" : "=r"(tib));
    return tib;
}

// The stack slot holding the return address of the call that raised the
// exception, when that call was made by code with unwind tables; otherwise
// null. The raising function (RaiseException) keeps a frame pointer, which
// the context holds, and the slot above the saved frame pointer holds the
// return address. A function that aligns its stack on entry (Wine's do)
// keeps a copy there, and the slot its return uses lies higher, within the
// alignment and the few registers saved around it (seen: 16 bytes): of the
// eight slots from the copy up, the highest one with that return address is
// the real one (above it lie only the call's arguments and the caller's
// frame, neither of which holds an address inside the caller). The address must be one of a call into code of
// ours, in this thread's stack above the raising stack pointer; anything
// else (a raise inside a system library on its own account, a raising
// function without a frame pointer whose frame register holds something
// else) is left alone. Every slot found is patched: the copy is dead data.
DWORD* RaisingCallReturnSlot(const CONTEXT& context)
{
    const NT_TIB* tib = CurrentThreadTib();
    DWORD* frame = reinterpret_cast<DWORD*>(context.Ebp);
    if ((context.Ebp & 3) != 0 || context.Ebp < context.Esp || frame < static_cast<DWORD*>(tib->StackLimit) ||
        frame + 2 > static_cast<DWORD*>(tib->StackBase))
        return nullptr;
    DWORD* copy = frame + 1;
    DWORD value = *copy;
    if (!IsCodeOfSomeModule(value) || !FollowsCall(reinterpret_cast<const BYTE*>(value)) ||
        FunctionWithUnwindTables(value - 1) == nullptr)
        return nullptr;
    DWORD* slot = copy;
    for (DWORD* above = copy + 1; above <= copy + 8 && above < static_cast<DWORD*>(tib->StackBase); ++above)
        if (*above == value)
            slot = above;
    return slot;
}

// The last chance, called when no handler took the exception and the
// process would end. Any code is translated here, StructuredException itself
// for the codes without a class: a fault at an instruction of ours is thrown
// from that instruction, an exception that a call of ours raised in software
// is thrown from that call. A stack overflow is left alone (the throw would
// need the stack that is used up), as is anything raised inside a system
// library on its own account.
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

LONG TranslateUnhandled(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    CONTEXT& context = *pointers->ContextRecord;
    if ((record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) || record.ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        return EXCEPTION_CONTINUE_SEARCH;
    if ((context.ContextFlags & CONTEXT_CONTROL) != CONTEXT_CONTROL)
        return EXCEPTION_CONTINUE_SEARCH;
    if (void* function = FunctionWithUnwindTables(context.Eip))
        return ThrowFromFaultingInstruction(record.ExceptionCode, context, function);

    // A second exception before the first one's throw began: resuming again
    // would only repeat it (a fault inside a system library, for one).
    PendingRaise& pending = t_pendingRaise;
    if (pending.returnSlot != nullptr)
        return EXCEPTION_CONTINUE_SEARCH;
    DWORD* slot = RaisingCallReturnSlot(context);
    if (slot == nullptr)
        return EXCEPTION_CONTINUE_SEARCH;
    pending.returnSlot = slot;
    pending.returnAddress = *slot;
    pending.code = record.ExceptionCode;
    for (DWORD* copy = reinterpret_cast<DWORD*>(context.Ebp) + 1; copy <= slot; ++copy)
        if (*copy == pending.returnAddress)
            *copy = reinterpret_cast<DWORD>(&OstraneRaiseTrampoline);
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* pointers) { return RedirectFaultToThrow(pointers); }

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS* pointers)
{
    LONG result = TranslateUnhandled(pointers);
    if (result == EXCEPTION_CONTINUE_SEARCH && g_previousFilter != nullptr)
        return g_previousFilter(pointers);
    return result;
}

using AddVectoredExceptionHandlerFunction = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);

FARPROC LookUpAddVectoredExceptionHandler()
{
    return GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddVectoredExceptionHandler");
}

}  // namespace

FARPROC (*g_lookUpAddVectoredExceptionHandler)() = &LookUpAddVectoredExceptionHandler;

void InstallStructuredExceptionTranslator()
{
    static bool installed = false;
    if (installed)
        return;
    // Vectored handlers see a fault before any frame-based handler of the
    // system libraries between the fault and our catch. They exist from
    // Windows XP on and are looked up by name, so the program still starts
    // on NT 4.0 and 2000; there the last-chance filter alone translates the
    // faults of the table, which also runs before the faulting stack is
    // unwound, but only when no frame-based handler took the fault first.
    auto addVectoredHandler = reinterpret_cast<AddVectoredExceptionHandlerFunction>(
        reinterpret_cast<void*>(g_lookUpAddVectoredExceptionHandler()));
    if (addVectoredHandler)
        addVectoredHandler(1, &VectoredHandler);
    g_previousFilter = SetUnhandledExceptionFilter(&LastChanceFilter);
    installed = true;
}
