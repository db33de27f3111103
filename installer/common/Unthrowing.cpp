#include "installer/common/Unthrowing.h"

#include "installer/common/RunLog.h"

#include <string>

void LogCaught(const char* where, std::exception_ptr caught) noexcept
{
    try {
        std::string what = "an exception of no known type";
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        RunLog::Instance().Note(std::string("Caught in ") + where + ": " + what);
    } catch (...) {
        // No memory left even for the note: nothing is left to tell it with.
    }
}
