// The list's keyboard focus: the mark that moves from message to message and through a message's parts,
// and what a screen reader is told about it.
#include "ui/conversation/MessageListView.h"

#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageListAccessible.h"
#include "ui/conversation/MessageRowNativeView.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

const ZorvikMessage& MessageListView::messageAt(qsizetype index) const
{
    return m_rows[size_t(index)].view->msg();
}

qsizetype MessageListView::focusedRow() const
{
    if (!m_focus)
        return -1;
    // The index is a hint that rows coming and going keep up to date; the id is what counts.
    if (m_focus->index >= 0 && m_focus->index < rowCount() &&
        messageAt(m_focus->index).id == m_focus->messageId)
        return m_focus->index;
    return indexOfId(m_focus->messageId);
}

std::optional<RowHit> MessageListView::focusedPart() const
{
    return m_focus ? m_focus->part : std::nullopt;
}

void MessageListView::setFocusedRow(qsizetype index)
{
    moveFocus(index);
}

QList<RowHit> MessageListView::partsOf(qsizetype index) const
{
    QList<RowHit> parts;
    if (index < 0 || index >= rowCount())
        return parts;
    const ZorvikMessage& m = messageAt(index);
    if (m.attachments) {
        for (qsizetype i = 0; i < m.attachments->size(); ++i) {
            const ZorvikAttachment& a = m.attachments->at(i);
            if (MessageRowNativeView::isImage(a))
                parts.append(RowHit{RowHit::Kind::image, i});
            else if (MessageRowNativeView::openableUrl(a, m_store.endpoints().apiBase))
                parts.append(RowHit{RowHit::Kind::openButton, i});
        }
    }
    if (m.poll) {
        for (qsizetype i = 0; i < m.poll->options.size(); ++i)
            parts.append(RowHit{RowHit::Kind::pollOption, i});
    }
    if (m.reactions) {
        for (qsizetype i = 0; i < m.reactions->size(); ++i)
            parts.append(RowHit{RowHit::Kind::reaction, i});
    }
    return parts;
}

void MessageListView::activatePart(qsizetype index, const RowHit& part)
{
    if (partsOf(index).contains(part))
        activate(index, part);
}

QRect MessageListView::rowGeometry(qsizetype index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return {margin, int(rowTop(index) - qint64(m_scrollY)), rowWidth(), m_heights.height(index) - rowSpacing};
}

QPushButton* MessageListView::shownOlderButton() const
{
    return m_olderButton->isVisibleTo(this) ? m_olderButton : nullptr;
}

void MessageListView::moveFocus(qsizetype index)
{
    if (m_rows.empty())
        return;
    index = qBound<qsizetype>(0, index, rowCount() - 1);
    m_focus = FocusMark{messageAt(index).id, index, std::nullopt};
    m_keyboardFocus = true;
    ensureRowVisible(index);
    viewport()->update();
    announceFocus();
}

void MessageListView::setFocusedPart(std::optional<RowHit> part)
{
    if (!m_focus)
        return;
    m_focus->part = part;
    m_keyboardFocus = true;
    ensureRowVisible(m_focus->index);
    viewport()->update();
    announceFocus();
}

void MessageListView::ensureRowVisible(qsizetype index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_scrollAnimation->stop();
    // Measuring the rows that come into view can move the row again; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        measure(index);
        const double height = viewport()->height();
        const double top = double(rowTop(index));
        const double bottom = top + m_heights.height(index) - rowSpacing;
        double target = m_scrollY;
        if (m_focus && m_focus->index == index && m_focus->part) {
            // A part of a tall message is brought into view by itself.
            const QRectF part = partIn(layoutOf(index), m_focus->part->kind, m_focus->part->index);
            if (!part.isEmpty()) {
                if (top + part.top() < target + margin)
                    target = top + part.top() - margin;
                else if (top + part.bottom() > target + height - margin)
                    target = top + part.bottom() - height + margin;
            }
        } else if (top < target + margin || bottom - top > height - 2 * margin) {
            // The first message brings the older-messages button above it into view as well.
            target = index == 0 ? 0 : top - margin;
        } else if (bottom > target + height - margin) {
            target = bottom - height + margin;
        }
        if (qAbs(target - m_scrollY) < 0.5)
            break;
        setScrollY(target);
    }
}

void MessageListView::paintFocusMark(QPainter& painter)
{
    if (!m_keyboardFocus || !hasFocus())
        return;
    const qsizetype index = focusedRow();
    const QRect row = index >= 0 ? rowGeometry(index) : QRect();
    if (row.isEmpty() || !row.intersects(viewport()->rect()))
        return;
    // The accent on the stage background reads in every theme; the mark is drawn outside the row's
    // content so it covers nothing.
    const ZorvikTheme theme = widgetTheme(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const std::optional<RowHit> part = m_focus->part;
    QColor rowColor = theme.accent();
    if (part)
        rowColor.setAlphaF(0.45f);
    painter.setPen(QPen(rowColor, part ? 1.0 : 2.0));
    painter.drawPath(Shapes::continuousRoundedRect(QRectF(row).adjusted(-6, -3, 6, 3), 8));
    if (part) {
        const QRectF box = partRect(index, part->kind, part->index);
        if (!box.isEmpty()) {
            painter.setPen(QPen(theme.accent(), 2.0));
            painter.drawPath(Shapes::continuousRoundedRect(box.adjusted(-2.5, -2.5, 2.5, 2.5), 8));
        }
    }
    painter.restore();
}

void MessageListView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_keyboardFocus = true;
    if (focusedRow() < 0 && !m_rows.empty()) {
        // The mark starts on the newest message in view: where a reader of the conversation is.
        const qsizetype last = rowAtY(qint64(m_scrollY) + viewport()->height() - 1);
        m_focus = FocusMark{messageAt(last).id, last, std::nullopt};
    }
    viewport()->update();
    // After the list's own focus event, which Qt sends once this returns, unless a key got there first.
    const quint64 seen = m_announcements;
    QMetaObject::invokeMethod(
        this,
        [this, seen] {
            if (m_announcements == seen)
                announceFocus();
        },
        Qt::QueuedConnection);
}

void MessageListView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A menu opened from the list or a switch of windows gives the focus back to the same place.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    viewport()->update();
}

bool MessageListView::focusNextPrevChild(bool next)
{
    // Tab walks through the focused message's parts before it leaves the list.
    if (hasFocus() && m_focus && focusedRow() >= 0) {
        const qsizetype index = focusedRow();
        m_focus->index = index;
        const QList<RowHit> parts = partsOf(index);
        const qsizetype at = m_focus->part ? parts.indexOf(*m_focus->part) : -1;
        if (next && at + 1 < parts.size()) {
            setFocusedPart(parts[at + 1]);
            return true;
        }
        if (!next && at >= 0) {
            setFocusedPart(at > 0 ? std::optional<RowHit>(parts[at - 1]) : std::nullopt);
            return true;
        }
        m_focus->part.reset();
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void MessageListView::openMenuFor(qsizetype index)
{
    if (index < 0 || index >= rowCount() || (m_menu && m_menu->isVisible()))
        return;
    ensureRowVisible(index);
    QRectF anchor = rowGeometry(index);
    if (m_focus && m_focus->index == index && m_focus->part) {
        const QRectF part = partRect(index, m_focus->part->kind, m_focus->part->index);
        if (!part.isEmpty())
            anchor = part;
    }
    const QRect shown = anchor.toAlignedRect() & viewport()->rect();
    const QPoint at = shown.isEmpty() ? viewport()->rect().center() : shown.topLeft() + QPoint(24, 12);
    m_menu = new MessageContextMenu(m_store, messageAt(index), this);
    // Opened from the keyboard, the first entry is ready for Return and is what a screen reader reads.
    if (!m_menu->actions().isEmpty())
        m_menu->setActiveAction(m_menu->actions().constFirst());
    m_menu->popup(viewport()->mapToGlobal(at));
}

void MessageListView::announceFocus()
{
    ++m_announcements;
    if (!QAccessible::isActive() || !hasFocus())
        return;
    const qsizetype index = focusedRow();
    if (index < 0)
        return;
    auto* list = dynamic_cast<MessageListAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!list)
        return;
    QAccessibleInterface* item = list->itemFor(index);
    if (!item)
        return;
    QAccessibleEvent selected(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&selected);
    QAccessibleInterface* focused = item;
    if (m_focus && m_focus->part) {
        const qsizetype part = partsOf(index).indexOf(*m_focus->part);
        if (part >= 0 && part < item->childCount())
            focused = item->child(int(part));
    }
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void MessageListView::accessibleRowsChanged()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// Items are dropped whether or not a reader listens now: one that comes back later must not find them.
void MessageListView::accessibleRowGone(quint64 key)
{
    if (m_accessibleMade) {
        if (auto* list = dynamic_cast<MessageListAccessible*>(QAccessible::queryAccessibleInterface(this)))
            list->forget(key);
    }
    accessibleRowsChanged();
}

void MessageListView::accessibleReset()
{
    if (m_accessibleMade) {
        if (auto* list = dynamic_cast<MessageListAccessible*>(QAccessible::queryAccessibleInterface(this)))
            list->forgetAll();
    }
    accessibleRowsChanged();
}
