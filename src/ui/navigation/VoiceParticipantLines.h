#pragma once

#include "model/ZorvikVoiceParticipant.h"

#include <QList>
#include <QWidget>

// The people in a channel's voice room, one indented line each, under the channel's row.
class VoiceParticipantLines : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceParticipantLines(QWidget* parent = nullptr);

    // Returns whether anything shown changed.
    bool setParticipants(const QList<ZorvikVoiceParticipant>& participants);
    const QList<ZorvikVoiceParticipant>& participants() const { return m_participants; }

    static QColor dotColor(const ZorvikVoiceParticipant& participant);
    // The line of the participant at that index, in this widget's coordinates.
    QRectF lineRect(qsizetype index) const;
    QRectF mutedMarkRect(qsizetype index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncAccessibleName();

    qreal lineHeight() const;

    QList<ZorvikVoiceParticipant> m_participants;
};
