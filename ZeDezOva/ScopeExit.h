// Work that runs when a scope is left, however it is left: the one owner
// for a clean-up that has no handle of its own to hang on. The work must
// not throw (it may run while an exception unwinds).
#pragma once

#include <utility>

template <typename Work>
class ScopeExit {
public:
    explicit ScopeExit(Work work) : m_work(std::move(work)) {}
    ~ScopeExit() { m_work(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Work m_work;
};
