#include "installer/Completion.h"

#include "installer/common/InstallSettings.h"
#include "tests/support/StdoutCapture.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

TEST(Completion, UnattendedRunWritesTheOneCompletionLine)
{
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    StdoutCapture capture(StdoutCapture::Mode::Text);
    ReportCompletion();
    EXPECT_EQ(capture.Stop(), "Tessaro Ostrane 4.26 installation completed.\r\n");
}
