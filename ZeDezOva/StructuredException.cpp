#include "ZeDezOva/StructuredException.h"

namespace {

struct CodeName {
    DWORD code;
    const char* name;
};

// The processor faults that have a class of their own, named as the SDK
// names their codes.
const CodeName kFaultNames[] = {
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
};

const char* FaultName(DWORD code)
{
    for (const CodeName& entry : kFaultNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

}  // namespace

const char* StructuredException::what() const noexcept
{
    const char* name = FaultName(m_code);
    return name ? name : "unrecognized structured exception";
}

bool IsTranslatedStructuredException(DWORD code) { return FaultName(code) != nullptr; }

void ThrowStructuredException(DWORD code)
{
    switch (code) {
    case EXCEPTION_DATATYPE_MISALIGNMENT: throw SE_DatatypeMisalignment();
    case EXCEPTION_BREAKPOINT: throw SE_Breakpoint();
    case EXCEPTION_SINGLE_STEP: throw SE_SingleStep();
    case EXCEPTION_ACCESS_VIOLATION: throw SE_AccessViolation();
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: throw SE_NoncontinuableException();
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: throw SE_ArrayBoundsExceeded();
    case EXCEPTION_FLT_DENORMAL_OPERAND: throw SE_FltDenormalOperand();
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: throw SE_FltDivideByZero();
    case EXCEPTION_FLT_INEXACT_RESULT: throw SE_FltInexactResult();
    case EXCEPTION_FLT_INVALID_OPERATION: throw SE_FltInvalidOperation();
    case EXCEPTION_FLT_OVERFLOW: throw SE_FltOverflow();
    case EXCEPTION_FLT_STACK_CHECK: throw SE_FltStackCheck();
    case EXCEPTION_FLT_UNDERFLOW: throw SE_FltUnderflow();
    case EXCEPTION_INT_DIVIDE_BY_ZERO: throw SE_IntDivideByZero();
    case EXCEPTION_INT_OVERFLOW: throw SE_IntOverflow();
    case EXCEPTION_PRIV_INSTRUCTION: throw SE_PrivInstruction();
    default: throw StructuredException(code);
    }
}
