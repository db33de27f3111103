// The machine-wide lock on its own. A mutex is recursive for the thread that
// owns it, so "another run" is played by another thread here; the installer
// itself takes the lock once per process.
#include "ZeDezOva/Exceptions.h"
#include "installer/ExclusiveRun.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationLock.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/StdoutCapture.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Runs `body` on a thread of its own and waits for it.
void OnOtherThread(const std::function<void()>& body)
{
    std::thread other(body);
    other.join();
}

// Another run holding the lock, from construction until LetGo.
class OtherRun {
public:
    OtherRun()
    {
        m_thread = std::thread([this] {
            InstallationLock lock;
            EXPECT_TRUE(lock.TryTake());
            EXPECT_TRUE(lock.IsHeld());
            SetEvent(m_taken.get());
            WaitForSingleObject(m_letGo.get(), 30000);
        });
        EXPECT_EQ(WaitForSingleObject(m_taken.get(), 30000), WAIT_OBJECT_0);
    }
    ~OtherRun() { LetGo(); }
    void LetGo()
    {
        SetEvent(m_letGo.get());
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    RIDez::UniqueHandle m_taken{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    RIDez::UniqueHandle m_letGo{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::thread m_thread;
};

TEST(InstallationLock, AnotherHolderRefusesUntilItLetsGo)
{
    OtherRun other;
    InstallationLock second;
    EXPECT_FALSE(second.TryTake());
    EXPECT_FALSE(second.IsHeld());

    other.LetGo();
    EXPECT_TRUE(second.TryTake());
    // Released by its owner: the next run gets it again.
    second.Release();
    OnOtherThread([] {
        InstallationLock third;
        EXPECT_TRUE(third.TryTake());
    });
}

TEST(InstallationLock, LockOfARunThatDiedWithoutLettingGoIsFree)
{
    // The mutex stays in existence through this handle, abandoned by the
    // thread that owned it, as after a crashed installer.
    RIDez::UniqueHandle keptOpen;
    OnOtherThread([&] {
        keptOpen.reset(CreateMutexA(nullptr, FALSE, InstallationLockName().c_str()));
        ASSERT_TRUE(keptOpen);
        ASSERT_EQ(WaitForSingleObject(keptOpen.get(), 0), WAIT_OBJECT_0);
    });
    InstallationLock lock;
    EXPECT_TRUE(lock.TryTake());
}

TEST(InstallationLock, RefusedRunEndsWith150AfterItsLineOrBox)
{
    const InstallSettings saved = g_settings;
    OtherRun other;
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "interactive" : "unattended");
        g_settings.interactive = interactive;
        BoxAnswerer answerer(IDOK);
        StdoutCapture out;
        DWORD code = 0;
        InstallationLock lock;
        try {
            TakeInstallationLockOrEnd(lock);
        } catch (const SilentExit& exit) {
            code = exit.ExitCode();
        }
        std::vector<std::string> lines = out.Lines();
        EXPECT_EQ(code, 1618u);
        EXPECT_FALSE(lock.IsHeld());
        if (!interactive) {
            EXPECT_EQ(lines, std::vector<std::string>{"Another installation or uninstallation of Tessaro Ostrane is "
                                                      "running on this computer, aborting"});
            ExpectBoxesShown(answerer.Boxes(), {});
            continue;
        }
        EXPECT_EQ(lines, std::vector<std::string>{});
        ExpectBoxesShown(answerer.Boxes(),
                         {{"Another Installation Running",
                           "Another installation or uninstallation of Tessaro Ostrane is running on this computer.\n"
                           "Wait until it has ended, then run this installer again.",
                           MB_ICONERROR, {IDOK}, IDOK}});
    }
    g_settings = saved;
}

TEST(InstallationLock, NameIsGlobalFromWindows2000On)
{
    EXPECT_EQ(InstallationLockName(), "Global\\Tessaro.Ostrane.Installation");
    wine_version::ExpectTestsPassAs("nt40", "InstallationLockAsNt40.*");
}

// In the nt40 copy started above: NT 4.0 has no object namespaces, and a
// name with a backslash would not even be created there.
TEST(InstallationLockAsNt40, NameHasNoNamespace)
{
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        GTEST_SKIP() << "only in the nt40 copy";
    EXPECT_EQ(InstallationLockName(), "Tessaro.Ostrane.Installation");
}

}  // namespace
