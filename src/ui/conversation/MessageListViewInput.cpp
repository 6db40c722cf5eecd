// The list's hit testing and input: clicks on a row's parts, hover, the text selection, the context menu and
// dropped files.
#include "ui/conversation/MessageListView.h"

#include "platform/Clipboard.h"
#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageRowNativeView.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

// Lays the row out first, so its slot height in m_heights holds at the current width. The
// rectangle is then moved into viewport coordinates by subtracting the scroll position, and the
// rowSpacing gap, which belongs to the slot and not to the row, is left off. A row anywhere
// outside the viewport gives an empty rectangle, so callers read isEmpty() as "not on screen".
QRect MessageListView::rowRect(qsizetype index)
{
    if (index < 0 || index >= rowCount())
        return {};
    measure(index);
    const qint64 y = rowTop(index) - qint64(m_scrollY);
    const QRect rect(margin, int(y), rowWidth(), m_heights.height(index) - rowSpacing);
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

// Maps a hit kind and part index to the matching rectangle in the row layout's own coordinates;
// text ignores the index. An index past the layout's lists, or the none kind, falls through to an
// empty rectangle, which callers take to mean the row has no such part.
QRectF MessageListView::partIn(const RowLayout& l, RowHit::Kind kind, qsizetype part)
{
    switch (kind) {
    case RowHit::Kind::text:
        return l.textRect;
    case RowHit::Kind::image:
    case RowHit::Kind::openButton:
        if (part < l.attachments.size())
            return kind == RowHit::Kind::image ? l.attachments[part].box : l.attachments[part].openButton;
        break;
    case RowHit::Kind::pollOption:
        if (part < l.pollOptions.size())
            return l.pollOptions[part].rect;
        break;
    case RowHit::Kind::reaction:
        if (part < l.chips.size())
            return l.chips[part].rect;
        break;
    case RowHit::Kind::none:
        break;
    }
    return {};
}

QRectF MessageListView::partRect(qsizetype index, RowHit::Kind kind, qsizetype part)
{
    const QRect row = rowRect(index);
    if (row.isEmpty() || part < 0)
        return {};
    // Kind none stands for the whole row, at the origin; other parts come from the layout. Both
    // are then shifted by the row's top-left, e.g. a chip at (40, 90) in a row placed at (16, 200)
    // ends up at (56, 290) in the viewport.
    const QRectF rect = kind == RowHit::Kind::none ? QRectF(QPointF(0, 0), QSizeF(row.size()))
                                                   : partIn(layoutOf(index), kind, part);
    return rect.isEmpty() ? QRectF() : rect.translated(row.topLeft());
}

QString MessageListView::selectedText() const
{
    if (!m_selection || m_selection->index < 0 || m_selection->index >= rowCount())
        return {};
    // Anchor and cursor are character positions into the message content and run either way, since
    // dragging backwards puts the cursor before the anchor; anchor 12 and cursor 5 give
    // content.mid(5, 7).
    const auto [start, end] = std::minmax(m_selection->anchor, m_selection->cursor);
    return m_rows[size_t(m_selection->index)].view->msg().content.mid(start, end - start);
}

qsizetype MessageListView::indexOfId(const QString& id) const
{
    // The newest message is answered without a scan, but only when the last row really carries
    // that id, so a stale m_lastId cannot give a wrong row; otherwise the first row with the id
    // wins, or -1.
    if (m_lastId == id && !m_rows.empty() && m_rows.back().view->msg().id == id)
        return rowCount() - 1;
    for (qsizetype i = 0; i < rowCount(); ++i) {
        if (m_rows[size_t(i)].view->msg().id == id)
            return i;
    }
    return -1;
}

qsizetype MessageListView::indexOfKey(quint64 key, qsizetype hint) const
{
    if (hint >= 0 && hint < rowCount() && keyAt(hint) == key)
        return hint;
    for (qsizetype i = 0; i < rowCount(); ++i) {
        if (keyAt(i) == key)
            return i;
    }
    return -1;
}

std::optional<std::pair<qsizetype, RowHit>> MessageListView::hitAt(const QPoint& pos)
{
    if (m_rows.empty())
        return std::nullopt;
    // Works in content coordinates: the scroll position plus the viewport y picks the slot, and
    // the row's view gets the point relative to its own top-left, x less the margin.
    const qint64 y = qint64(m_scrollY) + pos.y();
    const qsizetype index = rowAtY(y);
    const qint64 top = rowTop(index);
    // Points in the spacing gap at a slot's bottom hit nothing: a slot at top 400 with height 110
    // covers the row from 400 to 499, so y 505 returns nothing.
    if (y < top || y >= top + m_heights.height(index) - rowSpacing)
        return std::nullopt;
    const RowHit hit =
        m_rows[size_t(index)].view->hitTest(rowWidth(), QPointF(pos.x() - margin, double(y - top)));
    return std::make_pair(index, hit);
}

void MessageListView::updateHover(const QPoint& pos)
{
    const auto hit = hitAt(pos);
    const bool clickable = hit && hit->second.clickable();
    // A pointing hand over anything clickable, an I-beam over text, an arrow elsewhere.
    viewport()->setCursor(clickable                                       ? Qt::PointingHandCursor
                          : hit && hit->second.kind == RowHit::Kind::text ? Qt::IBeamCursor
                                                                          : Qt::ArrowCursor);
    // Only clickable hits count as hover, so moving onto text or into a gap clears it; the
    // viewport repaints only when the hovered row or part actually changes.
    const std::optional<std::pair<qsizetype, RowHit>> hover = clickable ? hit : std::nullopt;
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
}

void MessageListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_selecting && m_selection && m_selection->index >= 0 && m_selection->index < rowCount()) {
        // The cursor may leave the message while dragging; the selection follows it to the text's ends.
        const qint64 top = rowTop(m_selection->index);
        // Hit testing stays on the row the drag began in, even with the pointer over another row
        // or a gap, and hover is not updated meanwhile; a result without a text position leaves
        // the cursor where it was.
        const RowHit hit = m_rows[size_t(m_selection->index)].view->hitTest(
            rowWidth(), QPointF(pos.x() - margin, double(qint64(m_scrollY) + pos.y() - top)));
        if (hit.textPosition >= 0 && hit.textPosition != m_selection->cursor) {
            m_selection->cursor = hit.textPosition;
            viewport()->update();
        }
        return;
    }
    updateHover(pos);
}

void MessageListView::mousePressEvent(QMouseEvent* event)
{
    // Any button press focuses the list with the mouse reason, which focusInEvent does not count
    // as keyboard focus, so the focus mark is not switched on by a click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const auto hit = hitAt(event->position().toPoint());
    m_pressed.reset();
    if (hit && hit->second.clickable()) {
        // A press on a clickable part is only remembered, by message id rather than index so rows
        // arriving meanwhile cannot shift it; the action waits for the release, and an existing
        // text selection stays.
        m_pressed = std::make_pair(m_rows[size_t(hit->first)].view->msg().id, hit->second);
        return;
    }
    const bool hadSelection = m_selection.has_value();
    m_selection.reset();
    if (hit && hit->second.kind == RowHit::Kind::text) {
        // A press on text starts an empty selection at that character, anchor equal to cursor; a
        // press elsewhere just drops the old one.
        m_selection = Selection{hit->first, hit->second.textPosition, hit->second.textPosition};
        m_selecting = true;
    }
    if (hadSelection)
        viewport()->update();
}

void MessageListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_selecting = false;
    // A selection that never grew is a plain click and is dropped, so copy finds nothing. The
    // pressed part is taken out for every button, so a press never outlives its release.
    if (m_selection && m_selection->anchor == m_selection->cursor)
        m_selection.reset();
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // A click counts when it ends on the same part of the same message it began on.
    const auto hit = hitAt(event->position().toPoint());
    if (hit && hit->second == pressed->second && m_rows[size_t(hit->first)].view->msg().id == pressed->first)
        activate(hit->first, hit->second);
}

void MessageListView::activate(qsizetype index, const RowHit& hit)
{
    // The targets come from the row's layout, not the message: the lightbox gets the attachment's
    // url, the open button opens only when the layout has an openUrl, a vote passes the option
    // index the layout records, and a reaction toggles by its emoji text. The message is held by
    // value; text and none do nothing.
    const ZorvikMessage msg = m_rows[size_t(index)].view->msg();
    const RowLayout& l = layoutOf(index);
    switch (hit.kind) {
    case RowHit::Kind::image:
        m_store.setLightboxUrl(l.attachments.at(hit.index).url);
        break;
    case RowHit::Kind::openButton:
        if (const std::optional<QUrl> url = l.attachments.at(hit.index).openUrl)
            QDesktopServices::openUrl(*url);
        break;
    case RowHit::Kind::pollOption:
        m_store.votePoll(msg.id, l.pollOptions.at(hit.index).index);
        break;
    case RowHit::Kind::reaction:
        m_store.toggleReaction(msg.id, l.chips.at(hit.index).emojiText);
        break;
    case RowHit::Kind::text:
    case RowHit::Kind::none:
        break;
    }
}

void MessageListView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (m_hover) {
        m_hover.reset();
        viewport()->update();
    }
}

void MessageListView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the menu key the menu belongs to the message with the focus mark, wherever the mouse is.
    if (event->reason() == QContextMenuEvent::Keyboard && focusedRow() >= 0) {
        openMenuFor(focusedRow());
        return;
    }
    // The mouse path opens the menu for the message under the pointer, at the pointer, wherever in
    // the row it lands; a point in the gap between rows opens nothing.
    const auto hit = hitAt(event->pos());
    if (!hit)
        return;
    m_menu = new MessageContextMenu(m_store, m_rows[size_t(hit->first)].view->msg(), this);
    m_menu->popup(event->globalPos());
}

void MessageListView::copy()
{
    if (m_selection)
        copyTextToClipboard(selectedText());
}

void MessageListView::keyPressEvent(QKeyEvent* event)
{
    // Copy is taken only while a selection exists; otherwise the key goes on like any other.
    if (event->matches(QKeySequence::Copy) && m_selection) {
        copy();
        return;
    }
    if (m_rows.empty()) {
        // With no rows there is nothing to mark, so every key, scrolling ones included, goes to
        // the scroll area.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const qsizetype current = focusedRow();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Only unmodified keys move the mark; the keypad modifier is masked off so keypad arrows count
    // too. With no mark yet, start is one past the bottom row in view, so Up and Down both land on
    // that row: rows 5 to 9 in view give start 10, and either key picks 9.
    if (mods == Qt::NoModifier) {
        // From no mark yet, the first step lands on the newest message in view.
        const qsizetype start =
            current >= 0 ? current : rowAtY(qint64(m_scrollY) + viewport()->height() - 1) + 1;
        switch (event->key()) {
        case Qt::Key_Up:
            moveFocus(start - 1);
            return;
        case Qt::Key_Down:
            moveFocus(current >= 0 ? current + 1 : start - 1);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // As far as one screen from the message's top, and at least one message.
            const qsizetype from = current >= 0 ? current : start - 1;
            // A viewport 600 high gives a page of 568; from a row whose top is 2000, PageDown
            // takes the row holding y 2568. moveFocus clamps the result, so a step past either end
            // stays on the first or last message.
            const qint64 top = rowTop(from);
            const qint64 page = qMax(1, viewport()->height() - 2 * margin);
            qsizetype to = rowAtY(event->key() == Qt::Key_PageUp ? top - page : top + page);
            if (to == from)
                to += event->key() == Qt::Key_PageUp ? -1 : 1;
            moveFocus(to);
            return;
        }
        case Qt::Key_Home:
            moveFocus(0);
            return;
        case Qt::Key_End:
            moveFocus(rowCount() - 1);
            return;
        case Qt::Key_Space:
        // Space and Return act only on a part that has the mark; on the message itself they are
        // swallowed and do nothing.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current >= 0 && m_focus->part)
                activatePart(current, *m_focus->part);
            return;
        case Qt::Key_Escape:
            // Escape first steps back from a part to its message; with no part marked it goes on
            // to the scroll area.
            if (current >= 0 && m_focus->part) {
                setFocusedPart(std::nullopt);
                return;
            }
            break;
        case Qt::Key_Menu:
            if (current >= 0) {
                openMenuFor(current);
                return;
            }
            break;
        default:
            break;
        }
    }
    // Shift+F10 is the other keyboard route to the message menu.
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_F10 && current >= 0) {
        openMenuFor(current);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void MessageListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted here, local or not; only the drop sorts out what can be
    // uploaded.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MessageListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MessageListView::dropEvent(QDropEvent* event)
{
    // Each dropped file is its own upload; anything that is not a local file is passed over.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            m_store.uploadFile(url.toLocalFile());
    }
    // The drop is accepted even when no file in it was uploaded.
    event->acceptProposedAction();
}
