/*
 * Maps each message id to how often it occurs in the list and its lowest index. Callers report
 * every append and removal in order, against the list as it stands after that change, so the
 * recorded positions stay equal to the list's.
 */
#include "MessageIdIndex.h"

void MessageIdIndex::reset(const QList<ZorvikMessage>& messages)
{
    m_slots.clear();
    m_slots.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        Slot& slot = m_slots[messages.at(i).id];
        // Only the first occurrence sets first; later duplicates just raise count. For example,
        // ids a,b,a give a first 0 and count 2.
        if (slot.count++ == 0)
            slot.first = i;
    }
}

void MessageIdIndex::appended(const QList<ZorvikMessage>& messages, qsizetype index)
{
    Slot& slot = m_slots[messages.at(index).id];
    if (slot.count++ == 0)
        slot.first = index;
}

void MessageIdIndex::removed(const QList<ZorvikMessage>& messages, qsizetype index, const QString& id)
{
    bool firstWent = false;
    if (const auto found = m_slots.find(id); found != m_slots.end()) {
        if (--found->count == 0)
            m_slots.erase(found);
        else
            firstWent = found->first == index;
    }
    // Positions behind the removed one move up; no id is hashed for that.
    for (Slot& slot : m_slots) {
        // For example, removing index 1 from a,b,c,a moves c's first from 2 to 1.
        if (slot.first > index)
            --slot.first;
    }
    if (!firstWent)
        return;
    // Another message with that id is left, behind the removed one.
    for (qsizetype i = index; i < messages.size(); ++i) {
        if (messages.at(i).id == id) {
            m_slots[id].first = i;
            return;
        }
    }
}

std::optional<qsizetype> MessageIdIndex::firstIndexOf(const QString& id) const
{
    const auto found = m_slots.constFind(id);
    if (found == m_slots.cend())
        return std::nullopt;
    return found->first;
}
