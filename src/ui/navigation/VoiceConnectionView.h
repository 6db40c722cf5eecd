#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class SymbolButton;

// Shown while the user is in a voice room: where that room is, a way to its stage and hanging up.
class VoiceConnectionView : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceConnectionView(ZorvikStore& store, QWidget* parent = nullptr);

    // "Server / Kanal" for a server's channel, a conversation's name for a call, else "Aktiv".
    static QString placeText(const QList<ZorvikServer>& servers, const QList<ZorvikDm>& dms,
                             const QString& channelId);

    void syncPlace();
    const QString& place() const { return m_place; }
    SymbolButton* stageButton() const { return m_stageButton; }
    SymbolButton* leaveButton() const { return m_leaveButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Position
    {
        qsizetype server = 0;
        qsizetype channel = 0;
    };
    static std::optional<Position> locate(const QList<ZorvikServer>& servers, const QString& channelId);

    ZorvikStore& m_store;
    QString m_place;
    std::optional<Position> m_found; // where the room's channel was found last time
    SymbolButton* m_stageButton;
    SymbolButton* m_leaveButton;
};
