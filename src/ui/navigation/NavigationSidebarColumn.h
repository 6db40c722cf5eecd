#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class ChannelTreeView;
class DirectMessageListView;
class DividerLine;
class HomeHeaderView;
class ServerHeaderView;
class UserPanelView;
class VoiceConnectionView;

// The second column: the selected server's header and channel tree, or the home list of direct
// messages; below them the voice connection while in a room, and the signed-in user. Both lists
// live side by side and only one is shown, so each keeps its rows and scroll position.
class NavigationSidebarColumn : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationSidebarColumn(ZorvikStore& store, QWidget* parent = nullptr);

    bool showsServer() const;
    ServerHeaderView* serverHeader() const { return m_serverHeader; }
    ChannelTreeView* channelTree() const { return m_channelTree; }
    HomeHeaderView* homeHeader() const { return m_homeHeader; }
    DirectMessageListView* homeList() const { return m_homeList; }
    VoiceConnectionView* voiceConnection() const { return m_voiceConnection; }
    UserPanelView* userPanel() const { return m_userPanel; }

private:
    void syncServer();
    void syncVoiceConnection();
    void syncUser();
    const ZorvikServer* activeServer();

    ZorvikStore& m_store;
    ServerHeaderView* m_serverHeader;
    ChannelTreeView* m_channelTree;
    HomeHeaderView* m_homeHeader;
    DirectMessageListView* m_homeList;
    DividerLine* m_listDivider;
    DividerLine* m_voiceDivider;
    VoiceConnectionView* m_voiceConnection;
    UserPanelView* m_userPanel;
    qsizetype m_activeIndex = -1; // where the active server was last found in the list
};
