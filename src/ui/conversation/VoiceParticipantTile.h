#pragma once

#include "model/ZorvikVoiceParticipant.h"

#include <QWidget>

class QVariantAnimation;
class RemoteImageLoader;

// One person in a voice room: their avatar with the speaking ring, their name and, while muted, the
// red microphone mark, on an elevated tile whose outline turns green while they speak. The ring and
// outline ease in and out instead of jumping, so rapid speaking changes stay calm.
class VoiceParticipantTile : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceParticipantTile(const ZorvikVoiceParticipant& participant, QWidget* parent = nullptr);

    const ZorvikVoiceParticipant& participant() const { return m_participant; }
    // The same person's newer record; repaints only when something it shows changed.
    void setParticipant(const ZorvikVoiceParticipant& participant);

    // The first two characters of the display name, upper-cased.
    QString initials() const;
    // 0 while silent, 1 while speaking; in between during the transition.
    qreal speakingAmount() const { return m_speaking; }
    // Where the 68-point avatar sits in the tile.
    QRectF avatarRect() const;
    bool hasPicture() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void describe();

    ZorvikVoiceParticipant m_participant;
    RemoteImageLoader* m_loader;
    QVariantAnimation* m_transition;
    qreal m_speaking;
};
