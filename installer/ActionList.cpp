#include "installer/ActionList.h"

#include "ZeDezOva/Assertion.h"
#include "installer/common/InstallationJournal.h"

void ActionList::Entry::Commit()
{
    ZDZ_CHECK(!m_committed, "installer/ActionList", 1);
    CommitStep();
    m_committed = true;
}

void ActionList::Entry::CheckNotUndoneAfterCommit(bool stepCommitted) const
{
    ZDZ_CHECK(!m_committed || stepCommitted, "installer/ActionList", 2);
}

ActionList::~ActionList()
{
    UndoSteps();
    // Deleted when the run ends, committed or rolled back; after the last
    // step is undone, so a run killed during the rollback is cleaned up.
    InstallationJournal::End();
    // m_replacedSite, destroyed now, gives the replaced site back after
    // every step of this run is undone and the journal is gone.
}

void ActionList::UndoSteps() noexcept
{
    while (!m_steps.empty())
        m_steps.pop_back();
}

void ActionList::Commit(const std::string& newMainExePath, const std::function<void()>& completed)
{
    ZDZ_CHECK(!m_committed, "installer/ActionList", 3);
    m_committed = true;
    m_replacedSite.MarkCommitted();
    if (PreviousSiteStop::markedBeforeJournalEnd)
        PreviousSiteStop::markedBeforeJournalEnd();
    InstallationJournal::End();
    for (auto entry = m_steps.rbegin(); entry != m_steps.rend(); ++entry)
        (*entry)->Commit();
    completed();
    m_replacedSite.Commit(newMainExePath);
}

std::vector<std::string> ActionList::StepNames() const
{
    std::vector<std::string> names;
    for (const std::unique_ptr<Entry>& entry : m_steps)
        names.push_back(entry->Name());
    return names;
}
