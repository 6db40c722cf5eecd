#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

// Mutually exclusive choices in one rounded track, the chosen one raised. Each segment is a
// checkable button of its own, so Tab and the arrow keys reach it and its checked state is exposed.
// A segment carries a tag, which is what the owner stores; the title is only shown.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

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
    QList<Entry> m_segments;
};
