#include "ZeDezOva/WinErrorText.h"

#include "ZeDezOva/Assertion.h"
#include "ZeDezOva/TextConversion.h"

#include <cstdio>
#include <memory>

namespace {

FormatMessageAFunction LookUpFormatMessageA()
{
    return reinterpret_cast<FormatMessageAFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "FormatMessageA")));
}

struct BuiltInMessage {
    DWORD code;
    const char* text;
};

// Stand-ins for systems whose message tables lack these codes (network and
// socket errors in particular). The wording is the product's interface and
// is kept as it has always been shipped, stray parentheses included.
const BuiltInMessage kBuiltInMessages[] = {
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {14, "Not enough storage is available to complete this operation."},
    {86, "The specified network password is not correct."},
    {2221, "The user name could not be found."},
    {2226, "This operation is only allowed on the primary domain controller of the domain."},
    {2245, "The password does not meet the password policy requirements. Check the minimum password length, "
           "password complexity and password history requirements."},
    {2351, "This computer name is invalid."},
    {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {10009, "The file handle supplied is not valid."},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10014, "The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {10022, "An invalid argument was supplied."},
    {10024, "A non-blocking socket operation could not be completed immediately."},
    {10035, "A non-blocking socket operation could not be completed immediately."},
    {10036, "A blocking operation is currently executing."},
    {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {10048, "Only one usage of each socket address (protocol/network address/port is normally permitted."},
    {10049, "The requested address is not valid in its context."},
    {10050, "A socket operation encountered a dead network."},
    {10052, "The connection has been broken due to keep-alive activity detecting a failure while the operation "
            "was in progress."},
    {10053, "An established connection was aborted by the software in your host machine."},
    {10054, "An existing connection was forcibly closed by the remote host."},
    {10057, "A request to send or receive data was disallowed because the socket is not connected and (when "
            "sending on a datagram socket using a sendto call no address was supplied."},
    {10058, "A request to send or receive data was disallowed because the socket had already been shut down in "
            "that direction with a previous shutdown call."},
    {10060, "A connection attempt failed because the connected party did not properly respond after a period of "
            "time, or established connection failed because connected host has failed to respond."},
    {10061, "No connection could be made because the target machine actively refused it."},
    {11001, "No such host is known."},
};

std::string BuiltInMessage(DWORD errorCode)
{
    for (const auto& entry : kBuiltInMessages)
        if (entry.code == errorCode)
            return entry.text;
    return "Error errorCode " + std::to_string(errorCode) + " received.";
}

// Restores the thread's last error when the lookup is done, whichever way
// it ends.
class LastErrorKeeper {
public:
    LastErrorKeeper() : m_lastError(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(m_lastError); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
    DWORD m_lastError;
};

}  // namespace

FormatMessageAFunction (*g_lookUpFormatMessageA)() = &LookUpFormatMessageA;

std::string WinErrorMessage(DWORD errorCode)
{
    LastErrorKeeper keeper;
    FormatMessageAFunction formatMessage = g_lookUpFormatMessageA();
    ZDZ_CHECK(formatMessage, "ZeDezOva/WinErrorMessage", 33);

    char* buffer = nullptr;
    DWORD length = formatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                     FORMAT_MESSAGE_FROM_SYSTEM,
                                 nullptr, errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<LPSTR>(&buffer), 2048, nullptr);
    // The handle owners live above this folder; the standard owner does here.
    std::unique_ptr<char, decltype(&LocalFree)> ownedBuffer(buffer, &LocalFree);
    if (length == 0 || buffer == nullptr)
        return BuiltInMessage(errorCode);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string WinErrorText(DWORD errorCode)
{
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, errorCode > 99999 ? "Windows error 0x%08lx" : "Windows error %lu",
                  static_cast<unsigned long>(errorCode));
    std::string message = WinErrorMessage(errorCode);
    return message.empty() ? std::string(prefix) : std::string(prefix) + ": " + message;
}

std::wstring WinErrorTextW(DWORD errorCode) { return AnsiToWide(WinErrorText(errorCode)); }

std::string FailedCallText(const std::string& operation, DWORD errorCode)
{
    return operation + " failed: " + WinErrorText(errorCode);
}
