// Test double of the server executable, copied into test payloads as
// Ostrane.exe. It records how the installer and the uninstaller start it and
// answers with the exit code the test chose, after waiting for the test's
// signal when the test asked for one; it changes nothing else.
#include "package/common/ModulePath.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void AppendCommandLine(const std::wstring& recordPath)
{
    RIDez::UniqueFile file(CreateFileW(recordPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    std::string line = std::string(GetCommandLineA()) + "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string ReadFileText(const std::wstring& path)
{
    RIDez::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    char buffer[1024];
    DWORD got = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// The first option on the command line, without its prefix, lower-case:
// "install", "service", "unregserver" (for both -unregserver and /unregserver).
std::string Mode()
{
    std::string commandLine = GetCommandLineA();
    // Skip the program path, which may hold " -" itself when quoted.
    std::string::size_type start = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        start = commandLine.find('"', 1);
        if (start == std::string::npos)
            return "";
    }
    for (;;) {
        start = commandLine.find_first_of("-/", start);
        if (start == std::string::npos)
            return "";
        if (start > 0 && commandLine[start - 1] == ' ')
            break;
        ++start;
    }
    std::string::size_type end = commandLine.find_first_of(" =\"", start + 1);
    std::string mode = commandLine.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    CharLowerBuffA(&mode[0], static_cast<DWORD>(mode.size()));
    return mode;
}

// Lines "mode=code"; the one for this run's mode wins, 0 when none matches.
int ExitCodeFor(const std::string& mode, const std::string& table)
{
    std::string::size_type lineStart = 0;
    while (lineStart < table.size()) {
        std::string::size_type lineEnd = table.find('\n', lineStart);
        std::string line = table.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        std::string::size_type equals = line.find('=');
        if (equals != std::string::npos) {
            std::string name = line.substr(0, equals);
            CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
            if (name == mode)
                return std::atoi(line.c_str() + equals + 1);
        }
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return 0;
}

// A test that needs a run held in the middle names an event in X.waitfor;
// the double waits for it after recording its command line, so the test
// knows the run has got this far. "mode=event" lines hold only the runs of
// that mode. The limit keeps a test that failed to signal from hanging the
// suite.
void WaitForTestSignal(const std::wstring& waitPath, const std::string& mode)
{
    const std::string text = ReadFileText(waitPath);
    std::string name = text;
    if (text.find('=') != std::string::npos) {
        name.clear();
        const std::string wanted = mode + "=";
        std::string::size_type line = 0;
        while (line < text.size()) {
            std::string::size_type end = text.find('\n', line);
            std::string entry = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
            if (entry.compare(0, wanted.size(), wanted) == 0)
                name = entry.substr(wanted.size());
            if (end == std::string::npos)
                break;
            line = end + 1;
        }
    }
    if (name.empty())
        return;
    RIDez::UniqueHandle event(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()));
    if (event)
        WaitForSingleObject(event.get(), 120000);
}

}  // namespace

int main()
{
    std::wstring self = OstranePackage::ModulePath();
    AppendCommandLine(OstranePackage::WithExtension(self, L".cmdline"));
    WaitForTestSignal(OstranePackage::WithExtension(self, L".waitfor"), Mode());
    return ExitCodeFor(Mode(), ReadFileText(OstranePackage::WithExtension(self, L".exitcodes")));
}
