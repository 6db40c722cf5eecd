/*
 * Stacks the chat header, a one-pixel divider, the message list and the composer in a zero-margin
 * column over a stage-coloured background. showChannel runs on channel, server and DM changes.
 * While no channel is open it swaps the list and composer for an empty filler, so the header stays
 * at the top either way.
 */
#include "ui/conversation/ChatStreamNativeView.h"

#include "ui/conversation/ChatHeaderView.h"
#include "ui/conversation/ComposerZoneView.h"
#include "ui/conversation/MessageListView.h"
#include "ui/style/WidgetTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The hairline under the header, in the theme's border colour over the stage.
class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    // Fills its single pixel of height with the theme's border colour.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), widgetTheme(this).border());
    }
};

} // namespace

ChatStreamNativeView::ChatStreamNativeView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_header(new ChatHeaderView(store, this)),
      m_divider(new Hairline(this)), m_list(new MessageListView(store, this)),
      m_composer(new ComposerZoneView(store, this)), m_filler(new QWidget(this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_header);
    stack->addWidget(m_divider);
    // The list and the filler both take stretch 1, but only one is visible at a time, so whichever
    // is shown takes all the spare height.
    stack->addWidget(m_list, 1);
    stack->addWidget(m_composer);
    stack->addWidget(m_filler, 1);
    connect(&store, &ZorvikStore::activeChannelIdChanged, this, &ChatStreamNativeView::showChannel);
    connect(&store, &ZorvikStore::serversChanged, this, &ChatStreamNativeView::showChannel);
    connect(&store, &ZorvikStore::dmsChanged, this, &ChatStreamNativeView::showChannel);
    showChannel();
}

void ChatStreamNativeView::showChannel()
{
    const bool open = m_store.activeChannel().has_value();
    // isVisibleTo(this) answers even before the view is on screen. The early return fires only
    // when the list already matches the open state and the filler is its opposite.
    if (open == m_list->isVisibleTo(this) && open != m_filler->isVisibleTo(this))
        return;
    m_list->setVisible(open);
    m_composer->setVisible(open);
    m_filler->setVisible(!open);
}

// Paints the stage background behind every child, including the gap left by the hidden list.
void ChatStreamNativeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), widgetTheme(this).bgStage());
}
