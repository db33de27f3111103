/*
 * Parks a thread that owns the mutex between two events: the constructor waits for m_taken, and
 * the destructor sets m_letGo and joins.
 */
#include "tests/support/LockHolder.h"

#include <gtest/gtest.h>

#include <windows.h>

LockHolder::LockHolder(const char* name)
    : m_letGo(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_taken(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    m_thread = std::thread([this, name] {
        RIDez::UniqueHandle mutex(CreateMutexA(nullptr, TRUE, name));
        EXPECT_TRUE(mutex && GetLastError() != ERROR_ALREADY_EXISTS) << name;
        SetEvent(m_taken.get());
        WaitForSingleObject(m_letGo.get(), INFINITE);
        // Windows lets only the owning thread release a mutex.
        ReleaseMutex(mutex.get());
    });
    EXPECT_EQ(WaitForSingleObject(m_taken.get(), 30000), WAIT_OBJECT_0);
}

LockHolder::~LockHolder()
{
    SetEvent(m_letGo.get());
    m_thread.join();
}
