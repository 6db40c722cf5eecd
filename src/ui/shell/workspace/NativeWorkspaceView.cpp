#include "ui/shell/workspace/NativeWorkspaceView.h"

#include "ui/community/RightPanelColumn.h"
#include "ui/kit/DividerLine.h"
#include "ui/navigation/NavigationSidebarColumn.h"
#include "ui/navigation/ServerRailColumn.h"
#include "ui/shell/workspace/MainStageColumn.h"
#include "ui/style/WidgetTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int railWidth = 68;
constexpr int sidebarWidth = 246;
constexpr int rightPanelWidth = 252;
} // namespace

NativeWorkspaceView::NativeWorkspaceView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_rail(new ServerRailColumn(store, this)),
      m_sidebar(new NavigationSidebarColumn(store, this)), m_stage(new MainStageColumn(store, this))
{
    m_rail->setObjectName(QStringLiteral("railColumn"));
    m_sidebar->setObjectName(QStringLiteral("sidebarColumn"));
    m_rail->setFixedWidth(railWidth);
    m_sidebar->setFixedWidth(sidebarWidth);
    m_stage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_rail);
    row->addWidget(createDivider());
    row->addWidget(m_sidebar);
    row->addWidget(createDivider());
    row->addWidget(m_stage, 1);

    connect(&store, &ZorvikStore::rightModeChanged, this, [this] { showRightPanel(m_store.rightMode()); });

    // The stage colour comes with the palette; the translucent dividers blend with it.
    setAutoFillBackground(true);
    showRightPanel(store.rightMode());
}

QWidget* NativeWorkspaceView::createDivider()
{
    auto* divider = new DividerLine(Qt::Vertical, this);
    divider->setObjectName(QStringLiteral("columnDivider"));
    return divider;
}

void NativeWorkspaceView::showRightPanel(RightSidebarMode mode)
{
    // Moving between members, pins and search keeps the panel (and its search text); only the way in
    // from none builds a new one.
    const bool wanted = mode != RightSidebarMode::none;
    if (wanted == bool(m_rightPanel))
        return;
    if (wanted) {
        m_rightDivider = createDivider();
        m_rightPanel = new RightPanelColumn(m_store, this);
        m_rightPanel->setFixedWidth(rightPanelWidth);
        layout()->addWidget(m_rightDivider);
        layout()->addWidget(m_rightPanel);
        m_rightDivider->show();
        m_rightPanel->show();
        return;
    }
    // The panel's own button may have closed it: it goes once that click is done.
    for (QWidget* gone : {m_rightDivider.data(), m_rightPanel.data()}) {
        gone->hide();
        layout()->removeWidget(gone);
        gone->deleteLater();
    }
    m_rightDivider = nullptr;
    m_rightPanel = nullptr;
}

// The rail and the sidebar are painted here, behind them, rather than through their own palettes: a
// column's palette keeps the stage colour by which everything inside it knows the theme.
void NativeWorkspaceView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const ZorvikTheme theme = widgetTheme(this);
    painter.fillRect(m_rail->geometry(), theme.bgRail());
    painter.fillRect(m_sidebar->geometry(), theme.bgSidebar());
}
