#pragma once

#include "core/ZorvikStore.h"

#include <QHash>
#include <QWidget>

class AdaptiveGridLayout;
class QLabel;
class QMenu;
class ScrollColumn;
class TintedButton;
class VoiceParticipantTile;

// The voice room on the main stage: its name with a join button, a tile per person in the room, and
// while connected to any room the controls for microphone, sound output, sound cues and hang-up.
class VoiceStageNativeView : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceStageNativeView(ZorvikStore& store, QWidget* parent = nullptr);

    // The room shown: the open channel, else the joined room, else none (empty).
    QString stageId() const;

    QLabel* titleLabel() const { return m_title; }
    TintedButton* joinButton() const { return m_join; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* controlBar() const { return m_controls; }
    TintedButton* microphoneButton() const { return m_microphone; }
    TintedButton* outputButton() const { return m_output; }
    TintedButton* soundboardButton() const { return m_soundboard; }
    QMenu* soundboardMenu() const { return m_soundboardMenu; }
    TintedButton* hangUpButton() const { return m_hangUp; }
    // The tiles in room order.
    QList<VoiceParticipantTile*> tiles() const;
    VoiceParticipantTile* tile(const QString& userId) const { return m_tiles.value(userId); }

private:
    void showHeader();
    void showParticipants();
    void showControls();

    ZorvikStore& m_store;
    QLabel* m_title;
    TintedButton* m_join;
    ScrollColumn* m_body;
    QLabel* m_empty;
    QWidget* m_gridHolder;
    AdaptiveGridLayout* m_grid;
    QWidget* m_controls;
    TintedButton* m_microphone;
    TintedButton* m_output;
    TintedButton* m_soundboard;
    QMenu* m_soundboardMenu;
    TintedButton* m_hangUp;

    QString m_shownStageId;
    QList<ZorvikVoiceParticipant> m_shown;
    bool m_built = false;
    QHash<QString, VoiceParticipantTile*> m_tiles;
};
