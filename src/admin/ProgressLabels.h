#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace korvale {

// The texts a window shows of work that runs off the event loop: the work sets them as it
// goes, from its own thread, and the window's timer shows the latest.
class ProgressLabels {
public:
    explicit ProgressLabels(int count)
        : m_texts(count)
    {
    }

    // An empty text empties the label.
    void set(int label, const QString& text)
    {
        const std::lock_guard lock(m_mutex);
        m_texts[label] = text.isNull() ? QStringLiteral("") : text;
    }

    // The latest texts; null for a label not set yet.
    QStringList texts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
};

// Sets a label when there is a window to show it.
inline void showProgress(ProgressLabels* labels, int label, const QString& text)
{
    if (labels)
        labels->set(label, text);
}

}  // namespace korvale
