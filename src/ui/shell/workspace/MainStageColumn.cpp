/*
 * Keeps exactly one view in the column for the store's main area. The constructor builds the view
 * for the area the store holds when it is created. Each later mainAreaChanged goes through
 * showArea, which replaces the view only when the area differs. createAreaView builds the view for
 * an area and gives it the area's name as its object name, so that tests and styles can find it.
 */
#include "ui/shell/workspace/MainStageColumn.h"

#include "ui/community/DiscoverServersView.h"
#include "ui/community/FriendsHubView.h"
#include "ui/conversation/ChatStreamNativeView.h"
#include "ui/conversation/VoiceStageNativeView.h"

#include <QVBoxLayout>

namespace {

QString areaName(MainArea area)
{
    switch (area) {
    case MainArea::friends:
        return QStringLiteral("friends");
    case MainArea::discover:
        return QStringLiteral("discover");
    case MainArea::chat:
        return QStringLiteral("chat");
    case MainArea::voiceStage:
        return QStringLiteral("voiceStage");
    }
    // Reached only for a value outside the four named cases; the view then gets an empty object
    // name.
    return {};
}

} // namespace

MainStageColumn::MainStageColumn(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_area(store.mainArea())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = createAreaView(m_area);
    layout->addWidget(m_view);

    connect(&store, &ZorvikStore::mainAreaChanged, this, [this] { showArea(m_store.mainArea()); });
}

void MainStageColumn::showArea(MainArea area)
{
    // Every assignment notifies; only a different area replaces the view and its local inputs.
    if (area == m_area)
        return;
    m_area = area;
    if (m_view) {
        // The old view may be the one whose click changed the area: it goes once that click is done.
        m_view->hide();
        layout()->removeWidget(m_view);
        m_view->deleteLater();
    }
    // The old view is removed before the new one is added, so the layout never holds two at once.
    // The explicit show is needed because a widget added to a parent that is already visible stays
    // hidden.
    m_view = createAreaView(area);
    layout()->addWidget(m_view);
    m_view->show();
}

QWidget* MainStageColumn::createAreaView(MainArea area)
{
    QWidget* view = nullptr;
    switch (area) {
    case MainArea::friends:
        view = new FriendsHubView(m_store, this);
        break;
    case MainArea::discover:
        view = new DiscoverServersView(m_store, this);
        break;
    case MainArea::voiceStage:
        view = new VoiceStageNativeView(m_store, this);
        break;
    case MainArea::chat:
        view = new ChatStreamNativeView(m_store, this);
        break;
    }
    view->setObjectName(areaName(area));
    return view;
}
