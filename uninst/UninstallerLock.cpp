/*
 * Two flags fixed at construction gate the lock's taking and its early release.
 */
#include "uninst/UninstallerLock.h"

// With doneEvent set, m_takes is false unless takeLock overrides it.
UninstallerLock::UninstallerLock(const UninstOptions& options)
    : m_takes(!(options.resultBlock || options.doneEvent) || options.takeLock), m_keepsToEnd(options.unattended)
{
}

bool UninstallerLock::TakeForChange() { return !m_takes || m_lock.TryTake(); }

void UninstallerLock::LetGoUntilNextChange()
{
    if (!m_keepsToEnd)
        m_lock.Release();
}
