#include "installer/TopLevel.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "installer/common/CmdLine.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/Usage.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands for an install action: its destructor is the rollback, and its line
// must come before whatever the top level writes.
struct ScopedAction {
    ~ScopedAction() { WriteLine("Rollback: scoped action"); }
};

std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void AccessViolation()
{
    // Both volatile: the compiler may neither prove the pointer null nor drop the store.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

void DivideByZero()
{
    volatile int zero = 0;
    volatile int quotient = 1 / zero;
    (void)quotient;
}

// Codes the translator has no class for: an unknown instruction, a
// privileged one, and an in-page error as the system raises it.
void IllegalInstruction() { asm volatile("ud2"); }
void PrivilegedInstruction() { asm volatile("cli"); }
void InPageError() { RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 0, nullptr); }

struct TopLevelCase {
    const char* name;
    std::function<void()> fails;  // runs after the scoped action exists
    int exitCode;
    std::string afterRollback;  // console bytes after the rollback line
};

}  // namespace

class TopLevel : public testing::Test {
protected:
    static void SetUpTestSuite() { InstallStructuredExceptionTranslator(); }
    void SetUp() override { g_settings = InstallSettings(); }  // unattended: no boxes
};

TEST_F(TopLevel, EachEndingGetsItsLineAndCodeAfterTheRollback)
{
    const std::string usage = Crlf(UsageText()) + "\r\n";
    const TopLevelCase cases[] = {
        {"success", [] {}, 0, ""},
        // The reason was shown already: nothing more.
        {"silent exit", [] { throw SilentExit(107); }, 107, ""},
        {"help", [] { throw SilentExit(200); }, 200, usage},
        {"command-line error", [] { throw CmdLine::Err(std::string("Missing x.")); }, 201,
         "Missing x.\r\n\r\n" + usage},
        {"standard exception", [] { throw InstallError("CreateProcess() failed: no"); }, 150,
         "std::exception caught: CreateProcess() failed: no\r\n"},
        {"anything else", [] { throw 42; }, 150, "Unrecognized exception caught\r\n"},
        {"access violation", AccessViolation, 150, "std::exception caught: EXCEPTION_ACCESS_VIOLATION\r\n"},
        {"division by zero", DivideByZero, 150, "std::exception caught: EXCEPTION_INT_DIVIDE_BY_ZERO\r\n"},
        {"illegal instruction", IllegalInstruction, 150, "std::exception caught: unrecognized structured exception\r\n"},
        {"privileged instruction", PrivilegedInstruction, 150, "std::exception caught: EXCEPTION_PRIV_INSTRUCTION\r\n"},
        {"in-page error", InPageError, 150, "std::exception caught: unrecognized structured exception\r\n"},
    };
    for (const TopLevelCase& c : cases) {
        StdoutCapture capture(StdoutCapture::Mode::Text);
        int exitCode = RunWithTopLevelHandlers([&] {
            ScopedAction action;
            c.fails();
        });
        std::string out = capture.Stop();
        EXPECT_EQ(exitCode, c.exitCode) << c.name;
        EXPECT_EQ(out, "Rollback: scoped action\r\n" + c.afterRollback) << c.name;
    }
}
