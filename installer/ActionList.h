// The steps of one installation, owned by one list in the order they were
// done. Adding a step does it and records it; the list destroyed
// uncommitted undoes every step newest first, then ends the run's journal,
// then gives the replaced site back (so the replaced site and the journal
// are the list's first entries, whatever order the steps came in). Commit
// commits all of it, once, in the one order that is right.
#pragma once

#include "shared/PreviousSite.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Contract: every step has one shape. Its constructor does it (and undoes
// what it did of it before it throws); its destructor undoes it unless it
// was committed; Commit commits it and IsCommitted says so. The list checks
// the states: a step committed twice, or undone (still uncommitted) after
// the list committed it, and a list committed twice end the thread through
// the library's failed check.
class ActionList {
public:
    ActionList() = default;
    ~ActionList();
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    // The site this installation replaces, kept aside by the existing-site
    // step: given back last when the run fails, dropped when it commits.
    PreviousSite& ReplacedSite() { return m_replacedSite; }

    // Does the step named name (its constructor with args) and records it.
    template <typename Step, typename... Args>
    Step& Add(const char* name, Args&&... args)
    {
        m_steps.reserve(m_steps.size() + 1);
        auto entry = std::make_unique<Held<Step>>(name, std::forward<Args>(args)...);
        Step& step = entry->step;
        m_steps.push_back(std::move(entry));
        return step;
    }

    // Every step is done. The replaced site's record is marked committed
    // first, then the journal is deleted: a run ended from here on is
    // complete, and the next run must not undo it. Then every step is
    // committed, newest first; then completed() reports (the box and the
    // line); then what was kept of the replaced site is deleted and its
    // service started again, whose line follows the completion's.
    void Commit(const std::string& newMainExePath, const std::function<void()>& completed);

    // The names of the steps done so far, oldest first.
    std::vector<std::string> StepNames() const;

private:
    class Entry {
    public:
        explicit Entry(const char* name) : m_name(name) {}
        virtual ~Entry() = default;
        void Commit();
        const char* Name() const { return m_name; }

    protected:
        // The list committed it: the step's destructor must not undo it.
        void CheckNotUndoneAfterCommit(bool stepCommitted) const;

    private:
        virtual void CommitStep() = 0;
        const char* m_name;
        bool m_committed = false;
    };

    template <typename Step>
    class Held final : public Entry {
    public:
        template <typename... Args>
        explicit Held(const char* name, Args&&... args) : Entry(name), step(std::forward<Args>(args)...)
        {
        }
        ~Held() override { CheckNotUndoneAfterCommit(step.IsCommitted()); }
        Step step;

    private:
        void CommitStep() override { step.Commit(); }
    };

    void UndoSteps() noexcept;

    PreviousSite m_replacedSite;
    std::vector<std::unique_ptr<Entry>> m_steps;
    bool m_committed = false;
};
