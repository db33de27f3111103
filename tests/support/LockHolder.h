// Holding the product's machine-wide installation lock as another run would,
// so that a test sees what a run does while the lock is taken.
#pragma once

#include "rudaz/Handles.h"

#include <thread>

// The lock as every installer and uninstaller of the product names it.
inline constexpr char GlobalLockName[] = "Global\\Tessaro.Ostrane.Installation";
// Its name on NT 4.0, which has no object namespaces.
inline constexpr char PlainLockName[] = "Tessaro.Ostrane.Installation";

// Takes the named mutex on a thread of its own (a mutex is recursive for the
// thread that owns it) for its lifetime; a test failure when the mutex was
// there already.
class LockHolder {
public:
    explicit LockHolder(const char* name = GlobalLockName);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    RIDez::UniqueHandle m_letGo;
    RIDez::UniqueHandle m_taken;
    std::thread m_thread;
};
