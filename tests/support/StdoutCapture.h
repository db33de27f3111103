// Captures what the process writes to standard output while an object lives,
// through the C runtime's descriptor 1, so WriteLine's real path is exercised.
#pragma once

#include <string>
#include <vector>

class StdoutCapture {
public:
    // Binary keeps every byte as written. Text opens the capture file the
    // way a console is opened, so "\n" arrives as "\r\n": the bytes read back
    // are then the bytes a parent process would see.
    enum class Mode { Binary, Text };

    explicit StdoutCapture(Mode mode = Mode::Binary);
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture (the first call does) and returns every byte written
    // during it; what is written afterwards goes to the real output again.
    std::string Stop();
    // Stop(), split at each "\n". Nothing else is taken off: WriteLine ends a
    // line with "\n" alone, so a "\r" left in a line was written by the code
    // under test.
    std::vector<std::string> Lines();

private:
    std::string m_path;
    int m_saved = -1;
    std::string m_text;
};
