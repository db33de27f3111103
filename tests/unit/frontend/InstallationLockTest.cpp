// The machine-wide lock on its own. A mutex is recursive for the thread that
// owns it, so "another run" is played by another thread here; the installer
// itself takes the lock once per process.
#include "installer/common/InstallationLock.h"
#include "installer/common/WindowsInfo.h"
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

TEST(InstallationLock, AnotherHolderRefusesUntilItLetsGo)
{
    RIDez::UniqueHandle taken(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    RIDez::UniqueHandle letGo(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        InstallationLock lock;
        EXPECT_TRUE(lock.TryTake());
        EXPECT_TRUE(lock.IsHeld());
        SetEvent(taken.get());
        WaitForSingleObject(letGo.get(), 30000);
    });
    ASSERT_EQ(WaitForSingleObject(taken.get(), 30000), WAIT_OBJECT_0);

    InstallationLock second;
    EXPECT_FALSE(second.TryTake());
    EXPECT_FALSE(second.IsHeld());

    SetEvent(letGo.get());
    holder.join();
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
