#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

// Mutually exclusive choices in one rounded track, the chosen one raised. Each segment is a
// checkable button of its own, so Tab and the arrow keys reach it and its checked state is exposed.
// A segment carries a tag, which is what the owner stores; the title is only shown. Acting on the
// checked state (not on clicks), it follows the keyboard and a screen reader's "toggle" alike.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    enum class Look
    {
        track, // one rounded track, the chosen segment raised in it
        tabs,  // separate filled tabs, the chosen one in the accent colour
    };

    explicit SegmentedControl(QWidget* parent = nullptr, Look look = Look::track);

    // The first segment added is chosen until another one is.
    void addSegment(const QString& title, const QString& tag);
    QString currentTag() const;
    void setCurrentTag(const QString& tag);
    QAbstractButton* segment(const QString& tag) const; // nullptr for an unknown tag

Q_SIGNALS:
    void currentTagChanged(const QString& tag);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry
    {
        QAbstractButton* button;
        QString tag;
    };
    Look m_look;
    QList<Entry> m_segments;
};
