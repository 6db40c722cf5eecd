#pragma once

// A screen reader attached for a test's length: Qt's accessibility switched on as an attached client
// switches it on (which Qt offers only privately), and every event recorded instead of sent to the bus.
#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace zorvik::test {

// What the reader was told, read when it was told.
struct HeardEvent
{
    QAccessible::Event type;
    QObject* object;
    QAccessible::Role role;
    QString name;
    QAccessible::State changed; // for a state change: the states that changed
};

class ScreenReader
{
public:
    QList<HeardEvent> events;

    ScreenReader() : m_previous(QAccessible::installUpdateHandler(hear))
    {
        listener() = &events;
        setActive(true);
    }
    ~ScreenReader()
    {
        setActive(false);
        listener() = nullptr;
        QAccessible::installUpdateHandler(m_previous);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    static void setActive(bool active)
    {
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(active);
    }

    // The name of the last thing that got focus.
    QString lastFocus() const
    {
        for (qsizetype i = events.size() - 1; i >= 0; --i) {
            if (events[i].type == QAccessible::Focus)
                return events[i].name;
        }
        return {};
    }
    bool heard(QAccessible::Event type, QObject* object, const QString& name) const
    {
        return std::any_of(events.begin(), events.end(), [&](const HeardEvent& e) {
            return e.type == type && e.object == object && e.name == name;
        });
    }
    // The control's new name, told by the control itself.
    bool heardNameChange(QObject* control, const QString& name) const
    {
        return heard(QAccessible::NameChanged, control, name);
    }
    bool heardCheckedChange(QObject* control) const
    {
        return std::any_of(events.begin(), events.end(), [&](const HeardEvent& e) {
            return e.type == QAccessible::StateChanged && e.object == control && e.changed.checked;
        });
    }
    bool alerted(QObject* object, const QString& name) const
    {
        return heard(QAccessible::Alert, object, name);
    }

private:
    static QList<HeardEvent>*& listener()
    {
        static QList<HeardEvent>* current = nullptr;
        return current;
    }
    static void hear(QAccessibleEvent* event)
    {
        QList<HeardEvent>* events = listener();
        if (!events)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        QAccessible::State changed;
        if (event->type() == QAccessible::StateChanged)
            changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        events->append({event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
                        iface ? iface->text(QAccessible::Name) : QString(), changed});
    }

    QAccessible::UpdateHandler m_previous;
};

} // namespace zorvik::test
