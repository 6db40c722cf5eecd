/*
 * Builds the right-hand panel: a header with the mode's title and a close button, over a stacked
 * widget holding an empty page, the member list, the pinned messages and the search page. showMode
 * switches the stack to follow the store's right mode. Four store signals each refresh one page on
 * their own, so a page stays current while another is on show. Member rows and message cards are
 * reused by id through KeyedWidgets, and the public getters read each page's column back, skipping
 * hidden widgets.
 */
#include "ui/community/RightPanelColumn.h"

#include "ui/community/MemberRow.h"
#include "ui/community/MessageCard.h"
#include "ui/kit/DividerLine.h"
#include "ui/kit/KeyedWidgets.h"
#include "ui/kit/PlainField.h"
#include "ui/kit/ScrollColumn.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Offline member rows are drawn at 60 % opacity through a graphics effect.
constexpr qreal offlineOpacity = 0.6;

// The none mode has no title, so the header label is empty while the empty page is up.
QString titleFor(RightSidebarMode mode)
{
    switch (mode) {
    case RightSidebarMode::members:
        return QStringLiteral("Mitglieder");
    case RightSidebarMode::pins:
        return QStringLiteral("Angepinnt");
    case RightSidebarMode::search:
        return QStringLiteral("Suche");
    case RightSidebarMode::none:
        break;
    }
    return {};
}

// The top padding gives the offline heading (10) more room from the rows above it than the online
// heading (6) has from the top.
QLabel* heading(int topPadding)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(ZorvikFont::system(10.5, QFont::Bold));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(0, topPadding, 0, 0);
    return label;
}

void setOpacity(QWidget* widget, qreal opacity)
{
    // Full opacity removes the effect rather than keeping one at 1, so online rows carry no effect
    // at all.
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // An existing opacity effect is reused, so repeated refreshes only change its value.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

RightPanelColumn::RightPanelColumn(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_title(new QLabel),
      m_close(new TintedButton(QStringLiteral("✕"), TintedButton::Style::plain)), m_pages(new QStackedWidget),
      m_emptyPage(new QWidget), m_membersPage(new ScrollColumn(QMargins(10, 10, 10, 10), 5)),
      m_pinsPage(new ScrollColumn(QMargins(10, 10, 10, 10), 8)), m_searchPage(new QWidget),
      m_query(new PlainField(QStringLiteral("Nachrichten suchen …"), QMargins(8, 8, 8, 8), 7)),
      m_results(new ScrollColumn(QMargins(10, 10, 10, 10), 8)), m_onlineHeading(heading(6)),
      m_offlineHeading(heading(10))
{
    setObjectName(QStringLiteral("rightPanelColumn"));
    m_title->setObjectName(QStringLiteral("rightPanelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(13, QFont::Bold));
    m_close->setObjectName(QStringLiteral("closeRightPanel"));
    m_close->setToolTip(QStringLiteral("Schließen"));
    m_close->setAccessibleName(QStringLiteral("Schließen"));
    m_close->setFont(ZorvikFont::system(13));
    m_close->setPadding(QMargins(6, 2, 6, 2));

    auto* header = new QWidget;
    header->setFixedHeight(48);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 14, 0);
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    headerRow->addWidget(m_close);

    m_membersPage->column()->addWidget(m_onlineHeading);
    m_membersPage->column()->addWidget(m_offlineHeading);
    m_membersPage->column()->addStretch(1);
    m_pinsPage->column()->addStretch(1);
    m_results->column()->addStretch(1);

    m_query->setObjectName(QStringLiteral("searchField"));
    auto* searchColumn = new QVBoxLayout(m_searchPage);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(8);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(10, 10, 10, 0);
    fieldRow->addWidget(m_query);
    searchColumn->addLayout(fieldRow);
    searchColumn->addWidget(m_results, 1);

    // The stack holds, in order, the empty, members, pins and search pages. showMode picks a page
    // by widget, not by index.
    for (QWidget* page :
         {m_emptyPage, static_cast<QWidget*>(m_membersPage), static_cast<QWidget*>(m_pinsPage), m_searchPage})
        m_pages->addWidget(page);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new DividerLine);
    column->addWidget(m_pages, 1);

    // Closing only sets the mode in the store; the change comes back through rightModeChanged to
    // showMode.
    connect(m_close, &QAbstractButton::clicked, this,
            [this] { m_store.setRightMode(RightSidebarMode::none); });
    // Return searches with the text as typed; the store trims it, and the field keeps it.
    connect(m_query->lineEdit(), &QLineEdit::returnPressed, this, &RightPanelColumn::search);
    connect(&store, &ZorvikStore::rightModeChanged, this, &RightPanelColumn::showMode);
    connect(&store, &ZorvikStore::serverMembersChanged, this, &RightPanelColumn::showMembers);
    connect(&store, &ZorvikStore::pinnedMessagesChanged, this, &RightPanelColumn::showPins);
    connect(&store, &ZorvikStore::searchResultsChanged, this, &RightPanelColumn::showResults);

    // All three pages are filled before showMode picks one, so a later switch shows content at
    // once.
    showMembers();
    showPins();
    showResults();
    showMode();
}

void RightPanelColumn::showMode()
{
    const RightSidebarMode mode = m_store.rightMode();
    m_title->setText(titleFor(mode));
    switch (mode) {
    case RightSidebarMode::members:
        m_pages->setCurrentWidget(m_membersPage);
        break;
    case RightSidebarMode::pins:
        m_pages->setCurrentWidget(m_pinsPage);
        break;
    case RightSidebarMode::search:
        m_pages->setCurrentWidget(m_searchPage);
        break;
    case RightSidebarMode::none:
        m_pages->setCurrentWidget(m_emptyPage);
        break;
    }
}

void RightPanelColumn::showMembers()
{
    const QList<ZorvikUser>& members = m_store.serverMembers();
    // The check on the rows lets an unchanged list through only once rows exist. An empty member
    // list therefore repeats the pass on each signal, but that pass creates no rows.
    if (members == m_members && !m_memberRows.isEmpty())
        return;
    m_members = members;

    // Two groups by presence, each in the store's order.
    QList<ZorvikUser> online;
    QList<ZorvikUser> offline;
    for (const ZorvikUser& m : members)
        (m.isOnline() ? online : offline).append(m);
    const QList<ZorvikUser> grouped = online + offline;
    const QList<MemberRow*> rows = KeyedWidgets::reuse(
        m_memberRows, grouped, [](const ZorvikUser& m) { return m.id; },
        [this](const ZorvikUser& m) { return new MemberRow(m_store, m, m_membersPage->content()); },
        [](MemberRow* row, const ZorvikUser& m) { row->setMember(m); });

    // The headings are placed as ordinary items: online heading, online rows, offline heading,
    // offline rows.
    QList<QWidget*> order;
    order.append(m_onlineHeading);
    for (MemberRow* row : rows) {
        // row->member() is the record just passed to setMember, so it matches the grouping above.
        if (row->member().isOnline()) {
            order.append(row);
            // Opacity is set on every pass, because a reused row may have moved between the
            // groups.
            setOpacity(row, 1);
        }
    }
    order.append(m_offlineHeading);
    for (MemberRow* row : rows) {
        if (!row->member().isOnline()) {
            order.append(row);
            setOpacity(row, offlineOpacity);
        }
    }
    KeyedWidgets::placeInOrder(m_membersPage->column(), 0, order);
    // For example, two members online gives "ONLINE — 2".
    m_onlineHeading->setText(QStringLiteral("ONLINE — %1").arg(online.size()));
    m_offlineHeading->setText(QStringLiteral("OFFLINE — %1").arg(offline.size()));
    // A group with no members hides its heading; the heading stays in the layout order.
    m_onlineHeading->setVisible(!online.isEmpty());
    m_offlineHeading->setVisible(!offline.isEmpty());
}

void RightPanelColumn::showPins()
{
    showCards(m_store.pinnedMessages(), m_pins, m_pinCards, MessageCard::pinLook(), m_pinsPage);
}

void RightPanelColumn::showResults()
{
    showCards(m_store.searchResults(), m_found, m_resultCards, MessageCard::searchLook(), m_results);
}

void RightPanelColumn::showCards(const QList<ZorvikMessage>& messages, QList<ZorvikMessage>& shownMessages,
                                 QHash<QString, MessageCard*>& cards, const MessageCard::Look& look,
                                 ScrollColumn* page)
{
    // Like showMembers: an unchanged list is skipped only once cards exist.
    if (messages == shownMessages && !cards.isEmpty())
        return;
    shownMessages = messages;
    const QList<MessageCard*> order = KeyedWidgets::reuse(
        cards, messages, [](const ZorvikMessage& m) { return m.id; },
        [&look, page](const ZorvikMessage& m) { return new MessageCard(m, look, page->content()); },
        [](MessageCard* card, const ZorvikMessage& m) { card->setMessage(m); });
    KeyedWidgets::placeInOrder(page->column(), 0, order);
}

void RightPanelColumn::search()
{
    m_store.searchMessages(m_query->lineEdit()->text());
}

QLineEdit* RightPanelColumn::searchField() const
{
    return m_query->lineEdit();
}

QWidget* RightPanelColumn::currentPage() const
{
    return m_pages->currentWidget();
}

// Shared by the three getters: collects the visible widgets of type Card in a page's column, top
// to bottom.
template <typename Card> QList<Card*> RightPanelColumn::shown(const QVBoxLayout* column) const
{
    QList<Card*> out;
    for (int i = 0; i < column->count(); ++i) {
        if (auto* card = qobject_cast<Card*>(column->itemAt(i)->widget()); card && !card->isHidden())
            out.append(card);
    }
    return out;
}

QList<MemberRow*> RightPanelColumn::memberRows() const
{
    return shown<MemberRow>(m_membersPage->column());
}

QList<MessageCard*> RightPanelColumn::pinCards() const
{
    return shown<MessageCard>(m_pinsPage->column());
}

QList<MessageCard*> RightPanelColumn::resultCards() const
{
    return shown<MessageCard>(m_results->column());
}

void RightPanelColumn::paintEvent(QPaintEvent*)
{
    // The column's own colour; the palette's window colour stays the stage's, which names the theme.
    QPainter(this).fillRect(rect(), widgetTheme(this).bgSidebar());
}
