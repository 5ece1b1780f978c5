/*
 * Keeps each reported text in slot count mod 63; undo steps the count back two, so reporting the
 * restored text rewrites that same slot.
 */
#include "mail/UndoRing.h"

namespace korvale {

void UndoRing::changed(const QString& text)
{
    m_slots[m_count % Slots] = text;
    ++m_count;
}

std::optional<QString> UndoRing::undo()
{
    if (m_count < 2)
        return std::nullopt;
    // Example: texts A, B, C leave the count at 3; this makes it 1 and returns B.
    m_count -= 2;
    const QString& previous = m_slots[m_count % Slots];
    if (previous.isEmpty())
        return std::nullopt;
    return previous;
}

void UndoRing::undone()
{
    m_slots[m_count % Slots].clear();
}

void UndoRing::clear()
{
    m_slots.fill(QString());
    m_count = 0;
}

}  // namespace korvale
