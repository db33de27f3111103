// The exception classes every part of the product throws. Failures travel as
// exceptions to the installer's top level, which turns them into console
// lines and exit codes; SilentExit alone is not a std::exception, so that
// only the top level can catch it.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

// Ends the run with an exit code after the reason has already been shown.
class SilentExit {
public:
    explicit SilentExit(DWORD exitCode) : m_exitCode(exitCode) {}
    DWORD ExitCode() const { return m_exitCode; }

private:
    DWORD m_exitCode;
};

// Text exception that may be given its text wide or 8-bit; a wide text is
// converted with the ANSI code page on first request and kept.
class TException : public std::exception {
public:
    const char* what() const noexcept override;

protected:
    TException() = default;
    explicit TException(const std::string& text) : m_text(text) {}
    explicit TException(const std::wstring& text) : m_isWide(true), m_wideText(text) {}
    void SetText(const std::string& text) { m_isWide = false; m_text = text; }

private:
    bool m_isWide = false;
    std::wstring m_wideText;
    mutable std::string m_text;
};

class AException : public TException {
public:
    explicit AException(const std::string& text) : TException(text) {}
};

class WException : public TException {
public:
    explicit WException(const std::wstring& text) : TException(text) {}
};

// A failed Windows call: "<operation> failed: " + the Windows error text.
class SystemError : public TException {
public:
    SystemError(const std::string& operation, DWORD errorCode);
    SystemError(const std::wstring& operation, DWORD errorCode);
    explicit SystemError(DWORD errorCode);
    DWORD ErrorCode() const { return m_errorCode; }

private:
    DWORD m_errorCode;
};

// A failed installation step, with its whole message.
class InstallError : public std::exception {
public:
    explicit InstallError(const std::string& message) : m_message(message) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// The uninstaller was given a parameter string it cannot execute.
class InvalidUninstData : public std::exception {
public:
    const char* what() const noexcept override { return "Invalid uninstallation data."; }
};
