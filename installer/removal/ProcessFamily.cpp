#include "installer/removal/ProcessFamily.h"

#include "rudaz/ProcessList.h"

namespace {

bool Listed(const std::vector<RIDez::ListedProcess>& processes, DWORD id)
{
    for (const RIDez::ListedProcess& process : processes) {
        if (process.id == id)
            return true;
    }
    return false;
}

}  // namespace

ProcessFamily::ProcessFamily(DWORD rootId) : m_rootId(rootId) {}

bool ProcessFamily::Known(DWORD id) const
{
    if (id == m_rootId)
        return true;
    for (const Member& member : m_descendants) {
        if (member.id == id)
            return true;
    }
    return false;
}

bool ProcessFamily::AnyDescendantAlive()
{
    std::vector<RIDez::ListedProcess> processes;
    if (!RIDez::ListProcesses(processes))
        return true;
    // A child may be listed before its parent: the list is gone through
    // until it yields no new member.
    for (bool grown = true; grown;) {
        grown = false;
        for (const RIDez::ListedProcess& process : processes) {
            if (process.id == 0 || Known(process.id) || !Known(process.parentId))
                continue;
            m_descendants.push_back({process.id, RIDez::UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, process.id))});
            grown = true;
        }
    }
    for (const Member& member : m_descendants) {
        // A process that has ended but is still held open may stay listed.
        const bool alive = member.process ? WaitForSingleObject(member.process.get(), 0) == WAIT_TIMEOUT
                                          : Listed(processes, member.id);
        if (alive)
            return true;
    }
    return false;
}
