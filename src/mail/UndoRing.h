#pragma once

#include <QString>

#include <array>
#include <optional>

namespace korvale {

// The schedule edit box's undo: every change of its text is kept in a ring of 63 slots, so
// Undo steps back one state at a time through at most the last 62.
class UndoRing {
public:
    static constexpr int Slots = 63;

    // A change of the text, typed or set.
    void changed(const QString& text);
    // The text to set for an Undo; none when there is nothing to go back to. Setting it is a
    // change, which the caller reports through changed() before calling undone().
    std::optional<QString> undo();
    // Forgets the state just undone.
    void undone();
    bool canUndo() const { return m_count >= 2; }
    void clear();

private:
    std::array<QString, Slots> m_slots;
    qint64 m_count = 0;
};

}  // namespace korvale
