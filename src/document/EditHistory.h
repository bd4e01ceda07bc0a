#pragma once
// EditHistory: the undo history of the set. It holds the steps done and undone in order, keeps as
// many as fit its memory budget (dropping the oldest), and remembers which place in it matches
// the file the set was last opened from or saved to.

#include "platform/Types.h"

#include <cstddef>
#include <deque>
#include <memory>

class CSprDoc;

// One user gesture's change of the set. A step keeps the other side of what it changed: the state
// before it while it is done, the state after it while it is undone. Swap exchanges that state with
// the document's, which undoes a done step and redoes an undone one.
class EditStep {
public:
    explicit EditStep(int sprite) : m_nSprite(sprite) {}
    virtual ~EditStep() = default;
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

    virtual void Swap(CSprDoc& doc) = 0;
    // The memory the step holds now, itself included; the history counts it as it is when the
    // step is added.
    virtual std::size_t Bytes() const = 0;
    // The rectangle of the sprite's pixels the step changed, for a step that changed nothing
    // else; empty for every other step.
    virtual CRect PixelArea() const { return {}; }
    // Whether the step inserts, removes or moves sprites, and so gives sprite numbers to other
    // sprites; such a step puts back the current sprite of its other side itself.
    virtual bool Renumbers() const { return false; }
    // The first sprite whose place on the sheet the step's last swap may have changed.
    virtual int FirstMoved() const { return 0; }
    // Whether the step changes the named sequences and nothing of the sprites.
    virtual bool ChangesSequencesOnly() const { return false; }

    // The sprite the step changed: it becomes current when the step is undone or redone.
    int Sprite() const { return m_nSprite; }

private:
    int m_nSprite;
};

class EditHistory {
public:
    static constexpr std::size_t DEFAULT_BUDGET = std::size_t(64) << 20;

    // Keeps at most bytes of steps, but always the newest one however large it is.
    void SetBudget(std::size_t bytes);
    // Adds a step that has just been done. The undone steps go; then the oldest, while the
    // history holds more than its budget.
    void Push(std::unique_ptr<EditStep> step);
    // Counts the newest step again once it has been swapped in, when it holds more than it did
    // as it was added (a step that takes sprites out of the set holds them only then), and drops
    // the oldest steps as Push does.
    void CountNewestAgain();
    // Forgets the undone steps, as adding a step does: they can no longer be redone.
    void DropUndone();
    // The step to swap now to undo or redo, or null when there is none.
    EditStep* Undo();
    EditStep* Redo();
    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_steps.size(); }

    // Forgets every step: the set as it is now is the one of its file.
    void Clear();
    // The set as it is now is the one of its file.
    void MarkSaved();
    // The set as it is now is not the one of its file, and no undo or redo makes it so.
    void MarkUnsaved();
    // Whether the set is the one of its file: no step was done or undone since it was saved, or
    // the steps since were undone (or redone) back to that place.
    bool IsAtSaved() const;
    std::size_t Bytes() const { return m_nBytes; }

private:
    static constexpr std::ptrdiff_t UNREACHABLE = -1;

    void DropOldest();

    struct Entry {
        std::unique_ptr<EditStep> step;
        std::size_t bytes; // as the budget counts it
    };
    std::deque<Entry> m_steps;
    std::size_t m_nDone = 0;     // steps [0, m_nDone) are done, the rest undone
    std::ptrdiff_t m_nSaved = 0; // m_nDone when the set was its file's, or UNREACHABLE
    std::size_t m_nBytes = 0;
    std::size_t m_nBudget = DEFAULT_BUDGET;
};
