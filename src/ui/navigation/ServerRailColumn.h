#pragma once

#include "core/ZorvikStore.h"

#include <QHash>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class RailSymbolButton;
class ServerRailButton;

// The narrow leftmost column: home, the servers, create or join, and the directory. It keeps no
// state of its own; it follows the store and keeps one button per server id, so a realtime event
// repaints one badge and leaves the list (and its scroll position) alone.
class ServerRailColumn : public QWidget
{
    Q_OBJECT
public:
    explicit ServerRailColumn(ZorvikStore& store, QWidget* parent = nullptr);

    RailSymbolButton* homeButton() const { return m_homeButton; }
    RailSymbolButton* createButton() const { return m_createButton; }
    RailSymbolButton* directoryButton() const { return m_directoryButton; }
    QScrollArea* serverList() const { return m_serverList; }
    // The server buttons in the order shown.
    const QList<ServerRailButton*>& serverButtons() const { return m_shown; }
    ServerRailButton* serverButton(const QString& serverId) const { return m_buttons.value(serverId); }

private:
    void syncServers();
    void syncSelection();
    bool sameOrder(const QList<ZorvikServer>& servers) const;
    void rebuildOrder(const QList<ZorvikServer>& servers);
    void selectServer(const QString& serverId);

    ZorvikStore& m_store;
    RailSymbolButton* m_homeButton;
    RailSymbolButton* m_createButton;
    RailSymbolButton* m_directoryButton;
    QScrollArea* m_serverList;
    QWidget* m_serverListContent;
    QVBoxLayout* m_serverLayout;
    QHash<QString, ServerRailButton*> m_buttons;
    QList<ServerRailButton*> m_shown;
};
