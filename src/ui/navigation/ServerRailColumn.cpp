/*
 * Builds the rail: the home button, a scrolling list of server buttons between two short
 * separators, then the create and directory buttons. Two syncs react to store signals. syncServers
 * rebuilds the button order only when the sequence of ids has changed, and otherwise hands each
 * button its new record. syncSelection sets the active flag on home, directory and each server
 * button from the active id and the main area. A server click goes through selectServer by id, so
 * the store's current record is the one selected.
 */
#include "ui/navigation/ServerRailColumn.h"

#include "ui/kit/DividerLine.h"
#include "ui/kit/KeyedWidgets.h"
#include "ui/navigation/RailSymbolButton.h"
#include "ui/navigation/ServerRailButton.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int columnSpacing = 10;
constexpr int outerMargin = 12;
// 9 points between the icons; each button keeps room above its icon for the badge.
constexpr int serverSpacing = 9 - ServerRailButton::badgeOverhang;
constexpr int separatorWidth = 30;

DividerLine* separator(QWidget* parent)
{
    auto* line = new DividerLine(Qt::Horizontal, parent);
    line->setFixedWidth(separatorWidth);
    return line;
}

} // namespace

ServerRailColumn::ServerRailColumn(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_homeButton(new RailSymbolButton(RailSymbolButton::Kind::home,
                                        QStringLiteral("Direktnachrichten & Freunde"), this)),
      m_createButton(new RailSymbolButton(RailSymbolButton::Kind::createOrJoin,
                                          QStringLiteral("Server erstellen oder beitreten"), this)),
      m_directoryButton(new RailSymbolButton(RailSymbolButton::Kind::directory,
                                             QStringLiteral("Öffentliche Server"), this)),
      m_serverList(new QScrollArea(this)), m_serverListContent(new QWidget),
      m_serverLayout(new QVBoxLayout(m_serverListContent))
{
    setObjectName(QStringLiteral("serverRail"));

    m_serverLayout->setContentsMargins(0, 0, 0, 0);
    m_serverLayout->setSpacing(serverSpacing);
    m_serverLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The content widget was created without a parent; the scroll area takes it over here.
    m_serverList->setWidget(m_serverListContent);
    // setWidget() gives the content a background; the column behind shows through instead.
    m_serverListContent->setAutoFillBackground(false);
    // Resizable content follows the viewport width, which keeps the buttons centred across the
    // column.
    m_serverList->setWidgetResizable(true);
    m_serverList->setFrameShape(QFrame::NoFrame);
    // The server buttons take the keyboard; the list around them is no stop of its own.
    m_serverList->setFocusPolicy(Qt::NoFocus);
    m_serverList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bars are drawn in either direction.
    m_serverList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_serverList->viewport()->setAutoFillBackground(false);
    m_serverList->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, outerMargin, 0, outerMargin);
    column->setSpacing(columnSpacing);
    column->addWidget(m_homeButton, 0, Qt::AlignHCenter);
    column->addWidget(separator(this), 0, Qt::AlignHCenter);
    // Stretch 1 gives the list all the height left between the fixed buttons.
    column->addWidget(m_serverList, 1);
    column->addWidget(separator(this), 0, Qt::AlignHCenter);
    column->addWidget(m_createButton, 0, Qt::AlignHCenter);
    column->addWidget(m_directoryButton, 0, Qt::AlignHCenter);

    // The three buttons only ask the store to act; their active marks change through syncSelection
    // when the store signals.
    connect(m_homeButton, &QAbstractButton::clicked, this, [this] { m_store.selectHomeFriends(); });
    connect(m_createButton, &QAbstractButton::clicked, this,
            [this] { m_store.setShowCreateServerSheet(true); });
    connect(m_directoryButton, &QAbstractButton::clicked, this, [this] { m_store.selectDiscover(); });

    connect(&store, &ZorvikStore::serversChanged, this, &ServerRailColumn::syncServers);
    connect(&store, &ZorvikStore::activeServerIdChanged, this, &ServerRailColumn::syncSelection);
    connect(&store, &ZorvikStore::mainAreaChanged, this, &ServerRailColumn::syncSelection);

    // syncServers already calls syncSelection when it rebuilds, so calling it again here has no
    // further effect.
    syncServers();
    syncSelection();
}

// Compares ids position by position. Example: shown [a, b] against [a, c] fails at the second
// entry, and a length change fails before the loop.
bool ServerRailColumn::sameOrder(const QList<ZorvikServer>& servers) const
{
    if (servers.size() != m_shown.size())
        return false;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const QString& id = m_shown[i]->serverId();
        if (!servers[i].id.isSharedWith(id) && servers[i].id != id)
            return false;
    }
    return true;
}

void ServerRailColumn::rebuildOrder(const QList<ZorvikServer>& servers)
{
    // A server listed twice is shown once, where it first appears.
    m_shown = KeyedWidgets::reuse(
        m_buttons, servers, [](const ZorvikServer& server) { return server.id; },
        [this](const ZorvikServer& server) {
            auto* button = new ServerRailButton(server, m_serverListContent);
            // The id is copied so the click lambda does not hold a reference to a record that may
            // no longer exist.
            const QString id = server.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { selectServer(id); });
            return button;
        },
        [](ServerRailButton* button, const ZorvikServer& server) { button->setServer(server); });
    KeyedWidgets::placeInOrder(m_serverLayout, 0, m_shown);
    for (ServerRailButton* button : std::as_const(m_shown))
        m_serverLayout->setAlignment(button, Qt::AlignHCenter);
}

void ServerRailColumn::syncServers()
{
    const QList<ZorvikServer>& servers = m_store.servers();
    if (!sameOrder(servers)) {
        rebuildOrder(servers);
        // Newly made buttons start inactive, so the selection is applied again after a rebuild.
        syncSelection();
        return;
    }
    // The usual case: the same servers in the same order, of which one or none has changed.
    for (qsizetype i = 0; i < servers.size(); ++i)
        m_shown[i]->setServer(servers[i]);
}

void ServerRailColumn::syncSelection()
{
    const std::optional<QString>& active = m_store.activeServerId();
    const bool directory = m_store.mainArea() == MainArea::discover;
    // Home is lit only when no server is active and the directory is not showing. With no active
    // server and the discover area shown, only the directory button is lit.
    m_homeButton->setActive(!active && !directory);
    m_directoryButton->setActive(directory);
    for (ServerRailButton* button : std::as_const(m_shown))
        button->setActive(active && *active == button->serverId());
}

void ServerRailColumn::selectServer(const QString& serverId)
{
    // The store's current record, not the one the button was built from.
    for (const ZorvikServer& server : m_store.servers()) {
        if (server.id == serverId) {
            m_store.selectServer(server);
            return;
        }
    }
}
