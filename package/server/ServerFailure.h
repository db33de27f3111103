// How the server executable gives up: a failure carries the exit code the
// installer will see and the line the administrator will read.
#pragma once

#include <exception>
#include <string>

namespace OstraneServer {

// Exit codes of Ostrane.exe; the installer passes a failed set-up run's code
// on as its own, so they stay small and distinct.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitBadCommandLine = 1,
    ExitSetupFailed = 2,
    ExitServiceFailed = 3,
};

class ServerFailure : public std::exception {
public:
    ServerFailure(int exitCode, const std::string& text) : m_exitCode(exitCode), m_text(text) {}
    int ExitCode() const { return m_exitCode; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    int m_exitCode;
    std::string m_text;
};

}  // namespace OstraneServer
