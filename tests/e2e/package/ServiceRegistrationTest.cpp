// Ostrane.exe as the installer's service step and the uninstaller drive it:
// "-service" registers the service of its directory, "/unregserver" and
// "-unregserver" remove it, and the registered service really runs.
#include "tests/e2e/package/PackageFixture.h"

#include "package/ServiceName.h"
#include "rudaz/Handles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using namespace PackageTest;
using OstranePackage::ServiceNameForDirectory;

namespace {

// Services are machine-wide and outlive the test process, while their names follow from the
// directory. The same directory names are used in every run, so a service left by an aborted run
// is found again by its name and removed before the next test.
class ServiceRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_first = FreshDirectory("Ostrane-SvcOne");
        m_second = FreshDirectory("Ostrane-SvcTwo");
        CopyStaged({"Ostrane.exe"}, m_first);
        CopyStaged({"Ostrane.exe"}, m_second);
        RemoveServiceIfPresent(ServiceNameForDirectory(m_first));
        RemoveServiceIfPresent(ServiceNameForDirectory(m_second));
    }
    void TearDown() override
    {
        // Services go before the directories, so no registration is left pointing at a deleted
        // executable.
        RemoveServiceIfPresent(ServiceNameForDirectory(m_first));
        RemoveServiceIfPresent(ServiceNameForDirectory(m_second));
        RemoveTree(m_first);
        RemoveTree(m_second);
    }

    static ProcessOutput Run(const std::string& dir, const std::string& options)
    {
        // As the options follow the closing quote directly, each must start with a blank.
        return RunCapture(Quoted(dir + "\\Ostrane.exe") + options);
    }

    std::string m_first;
    std::string m_second;
};

TEST_F(ServiceRegistration, EachDirectoryRegistersItsOwnService)
{
    std::string firstName = ServiceNameForDirectory(m_first);
    std::string secondName = ServiceNameForDirectory(m_second);
    // With equal names the second registration would meet the first one's service, and the checks
    // below would say nothing about separate services.
    ASSERT_NE(firstName, secondName);

    ProcessOutput first = Run(m_first, " -service");
    ProcessOutput second = Run(m_second, " -service");

    EXPECT_EQ(0u, first.exitCode) << first.err;
    EXPECT_EQ(0u, second.exitCode) << second.err;
    EXPECT_EQ("Ostrane: service " + firstName + " registered for " + m_first, SplitLines(first.out).at(0));
    // The stored command line keeps the quotes around the executable, without which a path with
    // blanks would be ambiguous, and carries the -runService switch that the service is started
    // with.
    EXPECT_EQ("\"" + m_first + "\\Ostrane.exe\" -runService", ServiceBinaryPath(firstName));
    EXPECT_EQ("\"" + m_second + "\\Ostrane.exe\" -runService", ServiceBinaryPath(secondName));
}

TEST_F(ServiceRegistration, NameIgnoresCaseAndTrailingBackslash)
{
    std::string upper = m_first;
    // Upper-cases the buffer in place. Windows paths ignore case, so "...\Ostrane-SvcOne" and
    // "...\OSTRANE-SVCONE\" are the same directory and must lead to the same service, or an
    // uninstaller given the other spelling would miss it.
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(ServiceNameForDirectory(m_first), ServiceNameForDirectory(upper + "\\"));
}

TEST_F(ServiceRegistration, RegisteringAgainKeepsOneService)
{
    ASSERT_EQ(0u, Run(m_first, " -service").exitCode);

    // An existing service of the same directory is no error, so a repeated installation can run
    // this step again.
    ProcessOutput again = Run(m_first, " -service");

    EXPECT_EQ(0u, again.exitCode) << again.err;
    EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(m_first)));
}

TEST_F(ServiceRegistration, BothUnregisterSpellingsRemoveOnlyTheirOwnService)
{
    // Each spelling starts with both services registered, so a removal that reached too far would
    // show on the second one.
    for (const char* option : {" /unregserver", " -unregserver"}) {
        ASSERT_EQ(0u, Run(m_first, " -service").exitCode) << option;
        ASSERT_EQ(0u, Run(m_second, " -service").exitCode) << option;

        ProcessOutput result = Run(m_first, option);

        EXPECT_EQ(0u, result.exitCode) << option << result.err;
        EXPECT_FALSE(ServiceExists(ServiceNameForDirectory(m_first))) << option;
        EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(m_second))) << option;
        // Brings the second service back to absent, so the next spelling starts from the same
        // state as the first.
        RemoveServiceIfPresent(ServiceNameForDirectory(m_second));
    }
}

TEST_F(ServiceRegistration, UnregisteringAnAbsentServiceSucceeds)
{
    // SetUp has made sure that no service of this name exists.
    ProcessOutput result = Run(m_first, " -unregserver");

    EXPECT_EQ(0u, result.exitCode) << result.err;
    EXPECT_EQ("Ostrane: service " + ServiceNameForDirectory(m_first) + " is not registered; nothing to remove",
              SplitLines(result.out).at(0));
}

TEST_F(ServiceRegistration, RegisteredServiceRunsAndUnregisterStopsIt)
{
    std::string name = ServiceNameForDirectory(m_first);
    ASSERT_EQ(0u, Run(m_first, " -service").exitCode);
    {
        // The block closes both handles before -unregserver runs. Windows only marks a service for
        // deletion while handles to it are open, so a handle kept here would leave it in the
        // database and ServiceExists would still find it.
        RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
        RIDez::UniqueServiceHandle service(
            OpenServiceA(manager.get(), name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS));
        ASSERT_TRUE(service);
        ASSERT_TRUE(StartServiceA(service.get(), 0, nullptr)) << GetLastError();
        SERVICE_STATUS status = {};
        // StartServiceA returns while the service may still be starting, so the state is polled up
        // to 100 times at 100 ms, about 10 seconds. A failed query ends the loop early, and the
        // check below then decides on the last state read.
        for (int i = 0; i < 100 && QueryServiceStatus(service.get(), &status) &&
                        status.dwCurrentState != SERVICE_RUNNING;
             ++i)
            Sleep(100);
        EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), status.dwCurrentState);
    }

    // Removal stops the running service first, so its executable is free.
    ProcessOutput result = Run(m_first, " -unregserver");

    EXPECT_EQ(0u, result.exitCode) << result.err;
    EXPECT_FALSE(ServiceExists(name));
    bool deleted = false;
    // The process can hold its executable for a moment after the service has gone, and a running
    // image cannot be deleted. The deletion is retried up to 50 times at 100 ms, about 5 seconds.
    for (int i = 0; i < 50 && !(deleted = DeleteFileA((m_first + "\\Ostrane.exe").c_str())); ++i)
        Sleep(100);
    EXPECT_TRUE(deleted) << GetLastError();
}

TEST_F(ServiceRegistration, RunServiceOutsideTheScmFails)
{
    // RunCapture starts an ordinary process, not one launched by the Service Control Manager, so
    // the program has to notice this and end with an error.
    ProcessOutput result = Run(m_first, " -runService");

    EXPECT_EQ(3u, result.exitCode);
    EXPECT_EQ("Ostrane: -runService is for the Service Control Manager only.", SplitLines(result.err).at(0));
}

TEST_F(ServiceRegistration, ServiceOfAnotherExecutableUnderTheSameNameIsLeftAlone)
{
    // What a hash collision would look like: the name is taken by a service
    // that runs some other program.
    std::string name = ServiceNameForDirectory(m_first);
    // Has the same form as a genuine registration and differs only in the directory, so the server
    // must compare the whole path and not just the service name or the file name.
    std::string foreign = "\"" + m_second + "\\Ostrane.exe\" -runService";
    {
        // Creating a service needs this right on the manager; connecting alone is not enough. The
        // service is never started, and TearDown removes it because it bears the first directory's
        // name.
        RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
        RIDez::UniqueServiceHandle service(CreateServiceA(
            manager.get(), name.c_str(), "foreign test service", SERVICE_QUERY_STATUS, SERVICE_WIN32_OWN_PROCESS,
            SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, foreign.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(service) << GetLastError();
    }

    ProcessOutput registered = Run(m_first, " -service");
    ProcessOutput unregistered = Run(m_first, " -unregserver");

    EXPECT_EQ(3u, registered.exitCode);
    EXPECT_EQ(3u, unregistered.exitCode);
    EXPECT_EQ("Ostrane: service name " + name + " belongs to another installation: " + foreign,
              SplitLines(unregistered.err).at(0));
    // The unchanged command line shows that neither run altered or removed the foreign service.
    EXPECT_EQ(foreign, ServiceBinaryPath(name));
}

}  // namespace
