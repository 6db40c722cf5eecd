#include "ui/shell/workspace/NativeWorkspaceView.h"

#include "ui/shell/workspace/MainStageColumn.h"
#include "ui/style/WidgetTheme.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

constexpr int railWidth = 68;
constexpr int sidebarWidth = 246;
constexpr int rightPanelWidth = 252;
constexpr int dividerWidth = 1;

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

NativeWorkspaceView::NativeWorkspaceView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_rail(new QWidget(this)), m_sidebar(new QWidget(this)),
      m_stage(new MainStageColumn(store, this))
{
    // The rail's and the sidebar's contents come with their own views; until then each is its colour.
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
    m_stage->setAutoFillBackground(true);
    showRightPanel(store.rightMode());
    applyColors();
}

QWidget* NativeWorkspaceView::createDivider()
{
    auto* divider = new QWidget(this);
    divider->setFixedWidth(dividerWidth);
    divider->setObjectName(QStringLiteral("columnDivider"));
    m_dividers.append(divider);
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
        m_rightPanel = new QWidget(this);
        m_rightPanel->setObjectName(QStringLiteral("rightPanelColumn"));
        m_rightPanel->setFixedWidth(rightPanelWidth);
        layout()->addWidget(m_rightDivider);
        layout()->addWidget(m_rightPanel);
        m_rightDivider->show();
        m_rightPanel->show();
        applyColors();
        return;
    }
    // The panel's own button may have closed it: it goes once that click is done.
    for (QWidget* gone : {m_rightDivider.data(), m_rightPanel.data()}) {
        m_dividers.removeOne(gone);
        gone->hide();
        layout()->removeWidget(gone);
        gone->deleteLater();
    }
    m_rightDivider = nullptr;
    m_rightPanel = nullptr;
}

void NativeWorkspaceView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void NativeWorkspaceView::applyColors()
{
    const ZorvikTheme theme = widgetTheme(this);
    fillWith(m_rail, theme.bgRail());
    fillWith(m_sidebar, theme.bgSidebar());
    if (m_rightPanel)
        fillWith(m_rightPanel, theme.bgSidebar());
    for (QWidget* divider : std::as_const(m_dividers))
        fillWith(divider, theme.border());
}
