#pragma once

#include "core/ZorvikStore.h"
#include "ui/conversation/RowHeightIndex.h"
#include "ui/conversation/RowLayout.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class MessageContextMenu;
class MessageRowNativeView;
class QPushButton;
class QVariantAnimation;
class RowImageCache;

// The open conversation's messages as one painted list. Rows are laid out only when they come into view and
// keep their layout per width; the list follows the store's typed message signals, so an appended, replaced
// or removed message touches one row. Scrolling keeps a visible, already measured row in place while rows
// around it are measured, so nothing jumps when older messages arrive or a row turns out taller than guessed.
class MessageListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit MessageListView(ZorvikStore& store, QWidget* parent = nullptr);
    ~MessageListView() override;

    // For tests and benchmarks: where things are, in viewport coordinates.
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    // The row's rectangle in the viewport (laid out now if needed), or empty when it is out of view.
    QRect rowRect(qsizetype index);
    // The rectangle of a part of the row in the viewport, for clicking it in a test.
    QRectF partRect(qsizetype index, RowHit::Kind kind, qsizetype part = 0);
    qint64 scrollPosition() const { return qint64(m_scrollY); }
    void scrollToPosition(qint64 y);
    // Brings the row's top to the top of the view, as far as the list allows.
    void scrollToRow(qsizetype index);
    bool isScrollAnimating() const;
    QPushButton* olderButton() const { return m_olderButton; }
    QString selectedText() const;
    bool picturesLoading() const;

    // The keyboard's place in the list: the message with the focus mark and, inside it, the part that
    // Tab reached (none while the message itself has the mark). Kept by message id, so new messages
    // arriving leave it where it is.
    const ZorvikMessage& messageAt(qsizetype index) const;
    qsizetype indexOfId(const QString& id) const;
    // Each row's own key: kept while its message is replaced by a newer value, never used again once the
    // row goes. Two rows of one id (a faulty page) have two keys.
    quint64 keyAt(qsizetype index) const { return m_rows[size_t(index)].key; }
    // The row with that key, looked for from the hint first; -1 once it has gone.
    qsizetype indexOfKey(quint64 key, qsizetype hint = -1) const;
    qsizetype focusedRow() const;
    std::optional<RowHit> focusedPart() const;
    void setFocusedRow(qsizetype index);
    // What Tab walks through inside a message, in the order the row shows them.
    QList<RowHit> partsOf(qsizetype index) const;
    void activatePart(qsizetype index, const RowHit& part);
    void openMenuFor(qsizetype index);
    // The row's rectangle in the viewport at its known height, without laying anything out.
    QRect rowGeometry(qsizetype index) const;
    qsizetype rowAtViewportY(int y) const { return m_rows.empty() ? -1 : rowAtY(qint64(m_scrollY) + y); }
    QPushButton* shownOlderButton() const;

public Q_SLOTS:
    // Copies the selected text, if any; the edit menu's "Kopieren" calls it on the focused list.
    void copy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int margin = 16;     // around the list's content
    static constexpr int rowSpacing = 10; // between rows

    struct Row
    {
        std::unique_ptr<MessageRowNativeView> view;
        int measuredWidth = -1; // the width the height in m_heights was measured at
        quint64 key = 0;
    };
    struct Selection
    {
        qsizetype index = -1;
        int anchor = 0;
        int cursor = 0;
    };

    // A row under a new key, or under `key` when it takes the place of that row.
    Row makeRow(const ZorvikMessage& message, quint64 key = 0);
    int rowWidth() const;
    int headerHeight() const;
    qint64 contentHeight() const;
    qint64 maxScroll() const;
    qint64 rowTop(qsizetype index) const;
    qsizetype rowAtY(qint64 contentY) const;
    // Lays the row out at the current width; returns how much its slot grew.
    int measure(qsizetype index);
    const RowLayout& layoutOf(qsizetype index);
    void prepareViewport();
    void setScrollY(double y);
    void syncScrollBar();
    void placeOlderButton();
    // The button takes the focus only while the whole of it is in view; holding it as it leaves the
    // view, it hands the focus to the list.
    void keepOlderButtonInReach();
    void takeFocusFromOlderButton();
    void closeMenuOfGoneMessage();
    void dropFarLayouts(qsizetype first, qsizetype last);

    void buildRows(const QList<ZorvikMessage>& messages);
    void onReset();
    void onAppended(qsizetype first, qsizetype count);
    void onPrepended(qsizetype count);
    void onReplaced(qsizetype index);
    void onRemoved(qsizetype index);
    void onHeaderMaybeChanged();
    void followLastId();
    void scrollToBottom(bool animated);

    std::optional<std::pair<qsizetype, RowHit>> hitAt(const QPoint& viewportPos);
    void updateHover(const QPoint& viewportPos);
    void activate(qsizetype index, const RowHit& hit);
    // Where a part is in its row's layout; empty when the row has no such part.
    static QRectF partIn(const RowLayout& layout, RowHit::Kind kind, qsizetype part);
    void moveFocus(qsizetype index);
    void setFocusedPart(std::optional<RowHit> part);
    void ensureRowVisible(qsizetype index);
    void paintFocusMark(QPainter& painter);
    void announceFocus();
    // Tells an attached screen reader what changed; costs nothing while none is attached.
    void accessibleRowsChanged();
    void accessibleRowGone(quint64 key);
    void accessibleReset();

    ZorvikStore& m_store;
    std::vector<Row> m_rows;
    RowHeightIndex m_heights;
    RowImageCache* m_images;
    // Rows drawn once and copied while they scroll, by row serial; hovered or selected rows are drawn live.
    QCache<quint64, QPixmap> m_rowPictures;
    QPushButton* m_olderButton;
    QVariantAnimation* m_scrollAnimation;
    double m_scrollY = 0;
    bool m_syncing = false;
    bool m_stickToBottom = true;
    int m_shownHeader = 0;
    int m_shownHeight = 0; // the viewport height the scroll position was last kept for
    std::optional<QString> m_lastId;
    qsizetype m_laidOut = 0;

    std::optional<std::pair<qsizetype, RowHit>> m_hover;
    std::optional<std::pair<QString, RowHit>> m_pressed;
    std::optional<Selection> m_selection;
    bool m_selecting = false;

    struct FocusMark
    {
        QString messageId;
        qsizetype index = -1; // where the message was last seen
        std::optional<RowHit> part;
    };
    std::optional<FocusMark> m_focus;
    bool m_keyboardFocus = false; // the mark shows only while the focus came from the keyboard
    QPointer<MessageContextMenu> m_menu;
    quint64 m_announcements = 0;
    quint64 m_nextKey = 1;
    // Set once a screen reader's view of the list was made: from then on its items follow every change,
    // also while no reader listens.
    bool m_accessibleMade = false;
    friend class MessageListAccessible;
};
