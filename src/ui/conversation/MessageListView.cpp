#include "ui/conversation/MessageListView.h"

#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageListAccessible.h"
#include "ui/conversation/MessageRowNativeView.h"
#include "ui/conversation/RowImageCache.h"
#include "ui/conversation/RowPainter.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/style/WidgetTheme.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVariantAnimation>
#include <algorithm>

namespace {

constexpr int keptLayoutsAround = 120; // rows on each side of the view that keep their text layouts
constexpr int layoutBudget = 600;      // laid-out rows before far ones are freed
constexpr int rowPictureBudgetKiB = 32 * 1024;

} // namespace

MessageListView::MessageListView(ZorvikStore& store, QWidget* parent)
    : QAbstractScrollArea(parent), m_store(store), m_images(new RowImageCache(this)),
      m_rowPictures(rowPictureBudgetKiB),
      // A child of the list, not of its viewport: a screen reader finds it among the list's items.
      m_olderButton(new QPushButton(QStringLiteral("Ältere Nachrichten laden"), this)),
      m_scrollAnimation(new QVariantAnimation(this))
{
    MessageListAccessible::installFactory();
    setAccessibleName(QStringLiteral("Nachrichten"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);

    m_olderButton->setCursor(Qt::PointingHandCursor);
    m_olderButton->setFocusPolicy(Qt::NoFocus);
    m_olderButton->adjustSize();
    m_olderButton->hide();
    connect(m_olderButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> channelId = m_store.activeChannelId())
            m_store.loadMessages(*channelId, true);
    });

    setVerticalScrollBar(new SlimScrollBar(this));
    m_scrollAnimation->setDuration(160);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setScrollY(value.toDouble()); });

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_syncing)
            return;
        m_scrollAnimation->stop();
        setScrollY(value);
    });
    // Rows drawn while a picture was on its way were not kept, so only they are drawn anew.
    connect(m_images, &RowImageCache::pictureReady, viewport(), qOverload<>(&QWidget::update));

    connect(&store, &ZorvikStore::messagesReset, this, &MessageListView::onReset);
    connect(&store, &ZorvikStore::messagesAppended, this, &MessageListView::onAppended);
    connect(&store, &ZorvikStore::messagesPrepended, this, &MessageListView::onPrepended);
    connect(&store, &ZorvikStore::messageReplaced, this, &MessageListView::onReplaced);
    connect(&store, &ZorvikStore::messageRemoved, this,
            [this](qsizetype index, const QString&) { onRemoved(index); });
    connect(&store, &ZorvikStore::hasMoreMessagesChanged, this, &MessageListView::onHeaderMaybeChanged);
    connect(&store, &ZorvikStore::activeChannelIdChanged, this, &MessageListView::onHeaderMaybeChanged);

    // The list as it is when the view appears, shown at its newest message without any movement.
    const QList<ZorvikMessage>& messages = store.messages();
    buildRows(messages);
    m_lastId = messages.isEmpty() ? std::nullopt : std::optional<QString>(messages.constLast().id);
    onHeaderMaybeChanged();
}

MessageListView::~MessageListView() = default;

MessageListView::Row MessageListView::makeRow(const ZorvikMessage& message, quint64 key)
{
    return Row{std::make_unique<MessageRowNativeView>(message, m_store.endpoints().apiBase), -1,
               key != 0 ? key : m_nextKey++};
}

int MessageListView::rowWidth() const
{
    return qMax(80, viewport()->width() - 2 * margin);
}

int MessageListView::headerHeight() const
{
    // The first row's slot brings the list spacing above it; the top margin makes up the rest.
    return m_olderButton->isVisibleTo(this) ? margin + 6 + m_olderButton->height() + 6 : margin - rowSpacing;
}

qint64 MessageListView::contentHeight() const
{
    return m_rows.empty() ? 0 : headerHeight() + m_heights.total() + margin;
}

qint64 MessageListView::maxScroll() const
{
    return qMax<qint64>(0, contentHeight() - viewport()->height());
}

qint64 MessageListView::rowTop(qsizetype index) const
{
    return headerHeight() + m_heights.offsetOf(index) + rowSpacing;
}

qsizetype MessageListView::rowAtY(qint64 contentY) const
{
    return m_heights.rowAt(contentY - headerHeight());
}

int MessageListView::measure(qsizetype index)
{
    Row& row = m_rows[size_t(index)];
    const int width = rowWidth();
    if (row.measuredWidth == width)
        return 0;
    if (!row.view->hasLayout(width))
        ++m_laidOut;
    const int slot = rowSpacing + row.view->layout(width).height;
    const int grown = slot - m_heights.height(index);
    m_heights.set(index, slot);
    row.measuredWidth = width;
    return grown;
}

const RowLayout& MessageListView::layoutOf(qsizetype index)
{
    measure(index);
    MessageRowNativeView& view = *m_rows[size_t(index)].view;
    if (!view.hasLayout(rowWidth()))
        ++m_laidOut;
    return view.layout(rowWidth());
}

void MessageListView::prepareViewport()
{
    if (m_rows.empty()) {
        m_scrollY = 0;
        syncScrollBar();
        placeOlderButton();
        return;
    }
    const int width = rowWidth();
    const qint64 visible = viewport()->height();
    qsizetype first = 0;
    qsizetype last = 0;
    for (int pass = 0; pass < 16; ++pass) {
        m_scrollY = qBound<double>(0, m_scrollY, double(maxScroll()));
        const qint64 top = qint64(m_scrollY);
        first = rowAtY(top);
        // The first row in view that was measured before holds still while the others are measured.
        qsizetype anchor = -1;
        for (qsizetype i = first; i < rowCount() && rowTop(i) - rowSpacing < top + visible; ++i) {
            if (m_rows[size_t(i)].measuredWidth == width) {
                anchor = i;
                break;
            }
        }
        double anchorOnScreen = anchor >= 0 ? double(rowTop(anchor)) - m_scrollY : 0;
        bool measured = false;
        for (qsizetype i = first; i < rowCount() && rowTop(i) - rowSpacing < top + visible; ++i) {
            if (m_rows[size_t(i)].measuredWidth != width) {
                measure(i);
                measured = true;
            }
            // A long text is laid out as it comes into view; what was shown before holds still.
            const double rowY = double(rowTop(i));
            const double shift =
                m_rows[size_t(i)].view->revealText(width, double(top) - rowY, double(top + visible) - rowY);
            const int slot = rowSpacing + layoutOf(i).height;
            if (shift != 0 || slot != m_heights.height(i)) {
                m_heights.set(i, slot);
                measured = true;
                if (i == anchor)
                    anchorOnScreen -= shift;
            }
            last = i;
        }
        if (anchor >= 0)
            m_scrollY = double(rowTop(anchor)) - anchorOnScreen;
        if (!measured)
            break;
    }
    m_scrollY = qBound<double>(0, m_scrollY, double(maxScroll()));
    if (m_laidOut > layoutBudget)
        dropFarLayouts(first, last);
    syncScrollBar();
    placeOlderButton();
}

void MessageListView::dropFarLayouts(qsizetype first, qsizetype last)
{
    // Heights stay known; only the text layouts of rows far from view are freed, and made again if needed.
    for (qsizetype i = 0; i < rowCount(); ++i) {
        if (i < first - keptLayoutsAround || i > last + keptLayoutsAround)
            m_rows[size_t(i)].view->dropLayout();
    }
    m_laidOut = qMin<qsizetype>(m_laidOut, last - first + 1 + 2 * keptLayoutsAround);
}

void MessageListView::setScrollY(double y)
{
    m_scrollY = y;
    prepareViewport();
    viewport()->update();
}

void MessageListView::scrollToPosition(qint64 y)
{
    m_scrollAnimation->stop();
    setScrollY(double(y));
}

void MessageListView::scrollToRow(qsizetype index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_scrollAnimation->stop();
    measure(index);
    setScrollY(double(rowTop(index) - margin));
}

bool MessageListView::picturesLoading() const
{
    return m_images->isLoading();
}

bool MessageListView::isScrollAnimating() const
{
    return m_scrollAnimation->state() == QAbstractAnimation::Running;
}

void MessageListView::syncScrollBar()
{
    m_syncing = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(maxScroll()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(48);
    bar->setValue(int(qRound(m_scrollY)));
    m_syncing = false;
}

void MessageListView::placeOlderButton()
{
    if (m_olderButton->isVisibleTo(this)) {
        const QRect shown = viewport()->geometry();
        m_olderButton->move(shown.x() + (shown.width() - m_olderButton->width()) / 2,
                            shown.y() + margin + 6 - int(qRound(m_scrollY)));
    }
    keepOlderButtonInReach();
}

void MessageListView::keepOlderButtonInReach()
{
    // Out of view, Tab and Shift+Tab pass it by: Space on it would load a page nobody sees.
    const bool inView =
        m_olderButton->isVisibleTo(this) && viewport()->geometry().contains(m_olderButton->geometry());
    const Qt::FocusPolicy policy = inView ? Qt::StrongFocus : Qt::NoFocus;
    if (m_olderButton->focusPolicy() != policy)
        m_olderButton->setFocusPolicy(policy);
    if (!inView)
        takeFocusFromOlderButton();
}

void MessageListView::takeFocusFromOlderButton()
{
    if (window()->focusWidget() != m_olderButton)
        return;
    // The list takes over, its mark on a message in view (the newest, as when Tab enters the list).
    if (const qsizetype mark = focusedRow(); mark >= 0 && !rowGeometry(mark).intersects(viewport()->rect()))
        m_focus.reset();
    m_keyboardFocus = true;
    setFocus(Qt::OtherFocusReason);
}

void MessageListView::closeMenuOfGoneMessage()
{
    // A menu lives no longer than its message's row: its entries would act on what is gone.
    if (m_menu && indexOfId(m_menu->messageId()) < 0)
        m_menu->close();
}

void MessageListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_rowPictures.clear();
    }
}

void MessageListView::scrollContentsBy(int, int)
{
    // The list paints from its own scroll position; nothing is blitted.
}

// One row per message, each at its estimated height until it is laid out.
void MessageListView::buildRows(const QList<ZorvikMessage>& messages)
{
    m_rows.reserve(size_t(messages.size()));
    QList<int> heights;
    heights.reserve(messages.size());
    for (const ZorvikMessage& m : messages) {
        m_rows.push_back(makeRow(m));
        heights.append(rowSpacing + m_rows.back().view->estimatedHeight(rowWidth()));
    }
    m_heights.reset(heights);
}

void MessageListView::onReset()
{
    // Choosing the open chat again reloads the same page: the list stays where the reader left it.
    const QList<ZorvikMessage>& shown = m_store.messages();
    if (std::equal(m_rows.begin(), m_rows.end(), shown.begin(), shown.end(),
                   [](const Row& row, const ZorvikMessage& m) { return row.view->msg() == m; }))
        return;
    // A reload that ends with the same message (older pages dropped, a message edited meanwhile) does not
    // move the view either: the newest stays at the bottom, or the first row in view stays where it is.
    const bool atEnd = !m_rows.empty() && m_scrollY >= double(maxScroll()) - 1;
    std::optional<std::pair<QString, double>> firstInView;
    if (const qsizetype top = rowAtY(qint64(m_scrollY)); top >= 0 && top < rowCount())
        firstInView = std::pair(m_rows[size_t(top)].view->msg().id, double(rowTop(top)) - m_scrollY);
    m_scrollAnimation->stop();
    m_rows.clear();
    m_rowPictures.clear();
    const QList<ZorvikMessage>& messages = m_store.messages();
    buildRows(messages);
    m_laidOut = 0;
    m_hover.reset();
    m_pressed.reset();
    m_selection.reset();
    m_scrollY = 0;
    const bool sameEnd = !messages.isEmpty() && m_lastId == messages.constLast().id;
    // A reload of the same conversation keeps the focus mark on its message while that is still there.
    if (const qsizetype kept = m_focus && sameEnd ? indexOfId(m_focus->messageId) : -1; kept >= 0)
        m_focus = FocusMark{m_focus->messageId, kept, std::nullopt};
    else
        m_focus.reset();
    const qsizetype anchor = sameEnd && firstInView ? indexOfId(firstInView->first) : -1;
    if (sameEnd && atEnd) {
        scrollToBottom(false);
    } else if (anchor >= 0) {
        measure(anchor);
        m_scrollY = double(rowTop(anchor)) - firstInView->second;
    }
    prepareViewport();
    followLastId();
    closeMenuOfGoneMessage();
    accessibleReset();
    viewport()->update();
}

void MessageListView::onAppended(qsizetype first, qsizetype count)
{
    const QList<ZorvikMessage>& messages = m_store.messages();
    for (qsizetype i = first; i < first + count && i < messages.size(); ++i) {
        m_rows.push_back(makeRow(messages.at(i)));
        m_heights.append(rowSpacing + m_rows.back().view->estimatedHeight(rowWidth()));
    }
    prepareViewport();
    followLastId();
    accessibleRowsChanged();
    viewport()->update();
}

void MessageListView::onPrepended(qsizetype count)
{
    const QList<ZorvikMessage>& messages = m_store.messages();
    std::vector<Row> rows;
    rows.reserve(m_rows.size() + size_t(count));
    QList<int> heights;
    heights.reserve(qsizetype(m_rows.size()) + count);
    qint64 added = 0;
    for (qsizetype i = 0; i < count; ++i) {
        rows.push_back(makeRow(messages.at(i)));
        heights.append(rowSpacing + rows.back().view->estimatedHeight(rowWidth()));
        added += heights.last();
    }
    for (Row& row : m_rows)
        rows.push_back(std::move(row));
    heights.append(m_heights.heights());
    m_rows = std::move(rows);
    m_heights.reset(heights);
    if (m_selection)
        m_selection->index += count;
    if (m_focus)
        m_focus->index += count;
    m_hover.reset();
    // What was on screen stays where it was: the new rows go in above the view.
    m_scrollY += double(added);
    prepareViewport();
    followLastId();
    accessibleRowsChanged();
    viewport()->update();
}

void MessageListView::onReplaced(qsizetype index)
{
    if (index < 0 || index >= rowCount() || index >= m_store.messages().size())
        return;
    // The old height stays as the guess, so rows around it do not move until it is measured again. The row
    // stays the same row for the reader: it keeps its key.
    const quint64 key = keyAt(index);
    m_rows[size_t(index)] = makeRow(m_store.messages().at(index), key);
    if (m_selection && m_selection->index == index)
        m_selection.reset();
    // The mark stays on the part pressed (a reaction chip, a poll option) while the message still has it.
    const bool focused = m_focus && m_focus->index == index;
    if (focused && m_focus->part && !partsOf(index).contains(*m_focus->part))
        m_focus->part.reset();
    prepareViewport();
    followLastId();
    accessibleRowGone(key);
    // A reader hears the new count of what it is on.
    if (focused)
        announceFocus();
    viewport()->update();
}

void MessageListView::onRemoved(qsizetype index)
{
    if (index < 0 || index >= rowCount())
        return;
    const qint64 top = rowTop(index) - rowSpacing;
    const int slot = m_heights.height(index);
    const quint64 goneKey = keyAt(index);
    QList<int> heights = m_heights.heights();
    heights.removeAt(index);
    m_rows.erase(m_rows.begin() + index);
    m_heights.reset(heights);
    if (top + slot <= qint64(m_scrollY))
        m_scrollY -= slot;
    if (m_selection) {
        if (m_selection->index == index)
            m_selection.reset();
        else if (m_selection->index > index)
            --m_selection->index;
    }
    const bool focusMoved = m_focus && m_focus->index == index;
    if (m_focus && m_focus->index > index) {
        --m_focus->index;
    } else if (m_focus && m_focus->index == index) {
        // The mark moves on to the message that takes the removed one's place.
        if (m_rows.empty()) {
            m_focus.reset();
        } else {
            const qsizetype next = qMin(index, rowCount() - 1);
            m_focus = FocusMark{m_rows[size_t(next)].view->msg().id, next, std::nullopt};
        }
    }
    m_hover.reset();
    prepareViewport();
    followLastId();
    closeMenuOfGoneMessage();
    accessibleRowGone(goneKey);
    if (focusMoved)
        announceFocus();
    viewport()->update();
}

void MessageListView::onHeaderMaybeChanged()
{
    const bool show = m_store.hasMoreMessages() && m_store.activeChannelId().has_value();
    if (show == m_olderButton->isVisibleTo(this) && m_shownHeader == headerHeight())
        return;
    const int before = headerHeight();
    // The list keeps the keyboard rather than Qt passing it on to the next control.
    if (!show)
        takeFocusFromOlderButton();
    m_olderButton->setVisible(show);
    m_shownHeader = headerHeight();
    // The rows keep their place on screen when the button goes away above them, and when it comes while the
    // top is out of view. The last older page hides the button just before it arrives, so the list may sit
    // above its top for a moment: it is clamped once that page is in.
    const int grown = m_shownHeader - before;
    if (grown < 0 || m_scrollY > 0)
        m_scrollY += grown;
    QMetaObject::invokeMethod(
        this,
        [this] {
            prepareViewport();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

void MessageListView::followLastId()
{
    const std::optional<QString> last =
        m_rows.empty() ? std::nullopt : std::optional<QString>(m_rows.back().view->msg().id);
    if (last == m_lastId)
        return;
    m_lastId = last;
    if (last)
        scrollToBottom(true);
}

void MessageListView::scrollToBottom(bool animated)
{
    if (m_rows.empty())
        return;
    // The rows the movement passes are measured first, so none of them changes height on the way.
    const qint64 visible = viewport()->height();
    qint64 measuredSpan = 0;
    for (qsizetype i = rowCount() - 1; i >= 0 && measuredSpan < 3 * visible; --i) {
        measure(i);
        const int height = m_heights.height(i) - rowSpacing;
        m_rows[size_t(i)].view->revealText(rowWidth(), double(height - (3 * visible - measuredSpan)), 1e12);
        m_heights.set(i, rowSpacing + layoutOf(i).height);
        measuredSpan += m_heights.height(i);
    }
    const double target = double(maxScroll());
    m_scrollAnimation->stop();
    if (!animated || !isVisible()) {
        setScrollY(target);
        return;
    }
    // From far back the list jumps close to the end first; the animation covers the last stretch.
    const double start = qMax(qMin(m_scrollY, target), target - 2.0 * double(visible));
    m_scrollAnimation->setStartValue(start);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void MessageListView::resizeEvent(QResizeEvent* event)
{
    // Measured against the height the view had before, as the viewport already has its new size here.
    const bool atBottom =
        !m_rows.empty() && m_scrollY >= double(qMax<qint64>(0, contentHeight() - m_shownHeight)) - 1;
    m_shownHeight = viewport()->height();
    QAbstractScrollArea::resizeEvent(event);
    if (isScrollAnimating()) {
        // The rows are measured anew at the new width (the scroll bar came or went): the way to the bottom
        // is measured again too.
        scrollToBottom(true);
    } else if (atBottom || m_stickToBottom) {
        m_stickToBottom = false;
        scrollToBottom(false);
    } else {
        prepareViewport();
    }
}

void MessageListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const ZorvikTheme theme = widgetTheme(this);
    painter.fillRect(event->rect(), theme.bgStage());
    if (m_rows.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const RowPainter rowPainter(theme, *m_images, devicePixelRatioF());
    const qint64 top = qint64(m_scrollY);
    const qint64 bottom = top + viewport()->height();
    const QRect dirty = event->rect();
    for (qsizetype i = rowAtY(top); i < rowCount() && rowTop(i) < bottom; ++i) {
        const qint64 y = rowTop(i) - top;
        const int height = m_heights.height(i) - rowSpacing;
        if (y + height < dirty.top() || y > dirty.bottom())
            continue;
        const RowLayout& layout = layoutOf(i);
        const MessageRowNativeView& row = *m_rows[size_t(i)].view;
        RowPainter::State state;
        if (m_hover && m_hover->first == i) {
            state.hover = m_hover->second;
            state.pressed = m_pressed.has_value();
        }
        if (m_selection && m_selection->index == i)
            state.selection = std::minmax(m_selection->anchor, m_selection->cursor);
        if ((m_hover && m_hover->first == i) || state.selection) {
            painter.save();
            painter.translate(margin, double(y));
            rowPainter.paint(painter, row.msg(), layout, state);
            painter.restore();
            continue;
        }
        const QSize size(rowWidth(), height);
        const qreal ratio = devicePixelRatioF();
        const int cost =
            qMax(1, int(qint64(size.width() * ratio) * qint64(size.height() * ratio) * 4 / 1024));
        QPixmap* picture = m_rowPictures.object(row.serial());
        if (cost > rowPictureBudgetKiB / 8) {
            // A very tall row is drawn live rather than crowding the others out of the budget.
            painter.save();
            painter.translate(margin, double(y));
            rowPainter.paint(painter, row.msg(), layout, state);
            painter.restore();
            continue;
        }
        if (!picture || picture->deviceIndependentSize().toSize() != size) {
            const quint64 shortfalls = m_images->shortfalls();
            auto drawn = std::make_unique<QPixmap>(size * ratio);
            drawn->setDevicePixelRatio(ratio);
            drawn->fill(theme.bgStage());
            QPainter rowPainting(drawn.get());
            rowPainting.setRenderHint(QPainter::Antialiasing);
            rowPainting.setRenderHint(QPainter::TextAntialiasing);
            rowPainter.paint(rowPainting, row.msg(), layout, state);
            rowPainting.end();
            if (m_images->shortfalls() != shortfalls) {
                painter.drawPixmap(margin, int(y), *drawn);
                continue;
            }
            picture = drawn.release();
            m_rowPictures.insert(row.serial(), picture, cost);
        }
        painter.drawPixmap(margin, int(y), *picture);
    }
    paintFocusMark(painter);
}
