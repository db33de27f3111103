/*
 * Points descriptor 1 at a temporary file and keeps a duplicate of the real output in m_saved.
 * Stop puts it back and reads the file into m_text; m_saved is then -1, so later calls, including
 * those from Lines and the destructor, just return the stored text.
 */
#include "tests/support/StdoutCapture.h"

#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>

StdoutCapture::StdoutCapture(Mode mode)
{
    char directory[MAX_PATH];
    char name[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    GetTempFileNameA(directory, "out", 0, name);
    m_path = name;
    // Text buffered before the capture would otherwise end up in the file.
    std::fflush(stdout);
    m_saved = _dup(1);
    int fd = _open(m_path.c_str(), _O_WRONLY | _O_TRUNC | (mode == Mode::Text ? _O_TEXT : _O_BINARY),
                   _S_IREAD | _S_IWRITE);
    _dup2(fd, 1);
    _close(fd);
}

StdoutCapture::~StdoutCapture()
{
    Stop();
    DeleteFileA(m_path.c_str());
}

std::string StdoutCapture::Stop()
{
    if (m_saved >= 0) {
        // Must come before descriptor 1 is restored, or the buffered end of the capture would go
        // to the real output.
        std::fflush(stdout);
        _dup2(m_saved, 1);
        _close(m_saved);
        m_saved = -1;
        m_text = ReadWholeFile(m_path);
    }
    return m_text;
}

std::vector<std::string> StdoutCapture::Lines()
{
    const std::string text = Stop();
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // "a\n\nb\n" gives "a", "" and "b": empty lines count, but a final "\n" adds none.
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
