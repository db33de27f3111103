// The handle owners must not disturb the thread's last error when they close:
// an owner going out of scope between a failed call and the GetLastError that
// reports it would otherwise replace the caller's error with its own.
#include "rudaz/Handles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace RIDez;

// A value of the owner's handle type that no handle, module, view or service
// has: the close function then sets a last error of its own, which the owner
// must hide. Registry keys, find handles and views have no row: RegCloseKey
// reports its failure only in its result, and Wine's FindClose and
// UnmapViewOfFile leave the last error alone for such a value, so no close of
// theirs could show the fault here.
template <typename Handle>
Handle Bogus()
{
    return reinterpret_cast<Handle>(static_cast<ULONG_PTR>(0x00bad000));
}

// Closes a bogus value through the given owner type, and answers the last
// error left behind.
template <typename Owner>
DWORD LastErrorAfterClose(DWORD before)
{
    Owner owner(Bogus<typename Owner::Type>());
    SetLastError(before);
    owner.reset();
    return GetLastError();
}

}  // namespace

TEST(HandleOwners, ClosingKeepsTheThreadsLastError)
{
    struct Row {
        const char* kind;
        std::function<DWORD(DWORD)> close;
        // The same close without an owner.
        std::function<void()> rawClose;
    };
    const Row rows[] = {
        {"file", LastErrorAfterClose<UniqueFile>, [] { CloseHandle(Bogus<HANDLE>()); }},
        {"handle", LastErrorAfterClose<UniqueHandle>, [] { CloseHandle(Bogus<HANDLE>()); }},
        {"module", LastErrorAfterClose<UniqueModule>, [] { FreeLibrary(Bogus<HMODULE>()); }},
        {"service", LastErrorAfterClose<UniqueServiceHandle>,
         [] { CloseServiceHandle(Bogus<SC_HANDLE>()); }},
        {"local memory", LastErrorAfterClose<UniqueLocal>, [] { LocalFree(Bogus<HLOCAL>()); }},
        {"global memory", LastErrorAfterClose<UniqueGlobal>,
         [] { GlobalFree(Bogus<HGLOBAL>()); }},
    };
    const DWORD marker = ERROR_FILE_EXISTS;
    for (const Row& row : rows) {
        // The row proves something only if the bare close does change the error.
        SetLastError(marker);
        row.rawClose();
        EXPECT_NE(marker, GetLastError()) << row.kind << ": the close leaves the error alone anyway";

        EXPECT_EQ(marker, row.close(marker)) << row.kind;
        // A cleared error stays cleared: callers check for 0 after some calls.
        EXPECT_EQ(0u, row.close(0)) << row.kind;
    }
}
