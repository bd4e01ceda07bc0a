/*
 * Keeps one deque of steps split at m_nDone: undo and redo only move the split and hand back the
 * step to swap, while a push first cuts off the undone tail. Each entry stores the size it was
 * counted at, so m_nBytes falls by exactly what it rose by, even if the step has changed size
 * since.
 */
#include "document/EditHistory.h"

void EditHistory::SetBudget(std::size_t bytes) {
    m_nBudget = bytes;
    // DropOldest takes one from m_nDone, so the front step must be a done one.
    while (m_nBytes > m_nBudget && m_steps.size() > 1 && m_nDone > 0)
        DropOldest();
}

void EditHistory::Push(std::unique_ptr<EditStep> step) {
    DropUndone();
    const std::size_t bytes = step->Bytes() + sizeof(Entry);
    m_nBytes += bytes;
    m_steps.push_back({std::move(step), bytes});
    ++m_nDone;
    while (m_nBytes > m_nBudget && m_steps.size() > 1)
        DropOldest();
}

void EditHistory::CountNewestAgain() {
    if (m_steps.empty())
        return;
    Entry& newest = m_steps.back();
    const std::size_t bytes = newest.step->Bytes() + sizeof(Entry);
    if (bytes <= newest.bytes)
        return;
    m_nBytes += bytes - newest.bytes;
    newest.bytes = bytes;
    while (m_nBytes > m_nBudget && m_steps.size() > 1)
        DropOldest();
}

void EditHistory::DropUndone() {
    while (CanRedo()) {
        m_nBytes -= m_steps.back().bytes;
        m_steps.pop_back();
    }
    // Saved at 5 with 3 steps done: place 5 lay in the steps just dropped.
    if (m_nSaved > std::ptrdiff_t(m_nDone))
        m_nSaved = UNREACHABLE; // the saved state was on the branch that went
}

void EditHistory::DropOldest() {
    m_nBytes -= m_steps.front().bytes;
    m_steps.pop_front();
    --m_nDone;
    // The state before the dropped step can no longer be reached.
    if (m_nSaved != UNREACHABLE)
        m_nSaved = m_nSaved == 0 ? UNREACHABLE : m_nSaved - 1;
}

EditStep* EditHistory::Undo() {
    if (!CanUndo())
        return nullptr;
    // With 3 done this returns step 2 and leaves 2 done, so Redo returns step 2 again.
    return m_steps[--m_nDone].step.get();
}

EditStep* EditHistory::Redo() {
    if (!CanRedo())
        return nullptr;
    return m_steps[m_nDone++].step.get();
}

void EditHistory::Clear() {
    m_steps.clear();
    m_nDone = 0;
    m_nSaved = 0;
    m_nBytes = 0;
}

void EditHistory::MarkSaved() { m_nSaved = std::ptrdiff_t(m_nDone); }

void EditHistory::MarkUnsaved() { m_nSaved = UNREACHABLE; }

bool EditHistory::IsAtSaved() const { return m_nSaved == std::ptrdiff_t(m_nDone); }
