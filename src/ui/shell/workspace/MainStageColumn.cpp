#include "ui/shell/workspace/MainStageColumn.h"

#include "ui/conversation/ChatStreamNativeView.h"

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
    m_view = createAreaView(area);
    layout()->addWidget(m_view);
    m_view->show();
}

QWidget* MainStageColumn::createAreaView(MainArea area)
{
    if (area == MainArea::chat) {
        auto* chat = new ChatStreamNativeView(m_store, this);
        chat->setObjectName(areaName(area));
        return chat;
    }
    // The stage's views come with their own screens; until then each area is the bare stage.
    auto* view = new QWidget(this);
    view->setObjectName(areaName(area));
    return view;
}
