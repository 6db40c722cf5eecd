#pragma once

#include "model/ZorvikMessage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The open conversation's message ids with where each first occurs, kept in step with the list, so that
// an event finds its message without scanning the list. An id may occur more than once (pages overlap).
class MessageIdIndex
{
public:
    void reset(const QList<ZorvikMessage>& messages);
    // The message at index was added at the end of the list.
    void appended(const QList<ZorvikMessage>& messages, qsizetype index);
    // The message at index, with that id, was taken out; messages is the list without it.
    void removed(const QList<ZorvikMessage>& messages, qsizetype index, const QString& id);

    bool contains(const QString& id) const { return m_slots.contains(id); }
    std::optional<qsizetype> firstIndexOf(const QString& id) const;

private:
    struct Slot
    {
        qsizetype first = 0;
        int count = 0;
    };
    QHash<QString, Slot> m_slots;
};
