// Captures what the process writes to standard output while an object lives,
// through the C runtime's descriptor 1, so WriteLine's real path is exercised.
// The capture file is opened in text mode like a console, so the bytes read
// back are the bytes a parent process would see.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <string>

class StdoutCapture {
public:
    StdoutCapture()
    {
        char directory[MAX_PATH];
        GetTempPathA(MAX_PATH, directory);
        GetTempFileNameA(directory, "out", 0, m_path);
        std::fflush(stdout);
        m_saved = _dup(1);
        int fd = _open(m_path, _O_WRONLY | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE);
        _dup2(fd, 1);
        _close(fd);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    ~StdoutCapture()
    {
        Stop();
        DeleteFileA(m_path);
    }

    // Ends the capture and returns every byte written during it.
    std::string Stop()
    {
        if (m_saved >= 0) {
            std::fflush(stdout);
            _dup2(m_saved, 1);
            _close(m_saved);
            m_saved = -1;
            int fd = _open(m_path, _O_RDONLY | _O_BINARY);
            char buffer[4096];
            int got;
            while ((got = _read(fd, buffer, sizeof buffer)) > 0)
                m_text.append(buffer, got);
            _close(fd);
        }
        return m_text;
    }

private:
    char m_path[MAX_PATH] = {};
    int m_saved = -1;
    std::string m_text;
};
