// Base of every install action. The constructor of a concrete action does its
// step; its destructor undoes the step unless the action was committed, the
// run has -noRollback, or the step changed nothing. The installation's
// action list owns them and destroys them newest first. Undo
// never throws: it reports on the console and falls back to deletion at the
// next restart.
#pragma once

// Contract: Commit (the one virtual operation) makes the action permanent;
// a concrete action's destructor asks ShouldUndo with its own done flag and
// undoes only then, without throwing.
class InstallAction {
public:
    // Every step begins here, so this is where a console control event
    // stops the run: nothing of the new step exists yet to be undone.
    InstallAction();
    InstallAction(const InstallAction&) = delete;
    InstallAction& operator=(const InstallAction&) = delete;

    virtual void Commit() { m_committed = true; }
    bool IsCommitted() const { return m_committed; }

protected:
    // Not virtual: every action is destroyed as its own concrete type.
    ~InstallAction() = default;

    // True when the destructor of a concrete action should undo its work.
    bool ShouldUndo(bool done) const;

    // Set by Commit, and by an action at once when the thing it was to make
    // was already there: what the installation found is never reverted.
    bool m_committed = false;
};
