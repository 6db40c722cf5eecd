/*
 * Builds the friends hub: a header with a title and three tab buttons, an add row with the
 * user-name field and its send button, and a scrolling list of FriendRow widgets. The tab key in
 * m_tab filters the store's friends through listedUnder. showFriends rebuilds the list at
 * construction, on every friendsChanged and on every tab switch, reusing rows keyed by friend id.
 * The send button is enabled only while the field has content; pressing it hands the text to the
 * store and empties the field.
 */
#include "ui/community/FriendsHubView.h"

#include "ui/community/FriendRow.h"
#include "ui/community/SheetInput.h"
#include "ui/kit/DividerLine.h"
#include "ui/kit/KeyedWidgets.h"
#include "ui/kit/PlainField.h"
#include "ui/kit/ScrollColumn.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/ZorvikFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// key is what m_tab, listedUnder and the button object names use; label is the visible title.
struct Tab
{
    QString key;
    QString label;
};

const QList<Tab>& tabs()
{
    // This order is the order of the header buttons. The last entry is where the Tab-key chain
    // hands over to the add field.
    static const QList<Tab> table{{QStringLiteral("online"), QStringLiteral("Online")},
                                  {QStringLiteral("all"), QStringLiteral("Alle")},
                                  {QStringLiteral("pending"), QStringLiteral("Ausstehend")}};
    return table;
}

} // namespace

FriendsHubView::FriendsHubView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_field(new PlainField(QStringLiteral("Benutzername hinzufügen …"), QMargins(11, 7, 11, 7), 8)),
      m_send(new TintedButton(QStringLiteral("Anfrage senden"), TintedButton::Style::prominent)),
      m_list(new ScrollColumn(QMargins(16, 0, 16, 16), 6))
{
    setObjectName(QStringLiteral("friends"));

    auto* header = new QWidget;
    header->setFixedHeight(48);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 0, 18, 0);
    headerRow->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Freunde"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(ZorvikFont::system(15, QFont::Bold));
    headerRow->addWidget(title);
    for (const Tab& tab : tabs()) {
        auto* button = new TintedButton(tab.label, TintedButton::Style::plain);
        // For example, the "online" tab's button is named "tab_online".
        button->setObjectName(QStringLiteral("tab_") + tab.key);
        button->setFont(ZorvikFont::system(12.5, QFont::DemiBold));
        button->setPadding(QMargins(10, 5, 10, 5));
        button->setCornerRadius(6);
        // m_tab starts as "online", so that button is the one shown selected at first.
        button->setSelected(tab.key == m_tab);
        // The key is captured by value, so each button switches to its own tab after the loop's
        // Tab is gone.
        connect(button, &QAbstractButton::clicked, this, [this, key = tab.key] { setTab(key); });
        m_tabButtons.insert(tab.key, button);
        headerRow->addWidget(button);
    }
    headerRow->addStretch(1);

    m_send->setObjectName(QStringLiteral("sendFriendRequest"));
    m_send->setFont(ZorvikFont::system(13, QFont::Medium));
    m_send->setPadding(QMargins(12, 6, 12, 6));
    // Disabled until the field has text; the textChanged connection below keeps it in step.
    m_send->setEnabled(false);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 16, 16, 16);
    addRow->setSpacing(8);
    addRow->addWidget(m_field, 1);
    addRow->addWidget(m_send);

    m_list->column()->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new DividerLine);
    column->addLayout(addRow);
    column->addWidget(m_list, 1);

    // Tab goes through the header's tabs, then the field and its button, then the rows.
    QWidget::setTabOrder(m_tabButtons.value(tabs().constLast().key), addField());
    QWidget::setTabOrder(addField(), m_send);

    connect(addField(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_send->setEnabled(SheetInput::hasContent(text)); });
    connect(m_send, &QAbstractButton::clicked, this, &FriendsHubView::sendRequest);
    connect(&store, &ZorvikStore::friendsChanged, this, &FriendsHubView::showFriends);
    showFriends();
}

QLineEdit* FriendsHubView::addField() const
{
    // The static_cast holds because m_field is created as a PlainField in the constructor.
    return static_cast<PlainField*>(m_field)->lineEdit();
}

bool FriendsHubView::listedUnder(const QString& tab, const ZorvikFriend& entry)
{
    // Online needs both an accepted relationship and a set online flag; an unset flag counts as
    // offline.
    if (tab == QLatin1String("online"))
        return entry.relationship == QLatin1String("accepted") && entry.online.value_or(false);
    if (tab == QLatin1String("pending"))
        return entry.relationship == QLatin1String("incoming") ||
               entry.relationship == QLatin1String("outgoing");
    // Reached for "all" and for any other key; incoming and outgoing requests never appear here.
    return entry.relationship == QLatin1String("accepted");
}

void FriendsHubView::setTab(const QString& key)
{
    // Any key is accepted. A key without a button leaves every button unselected while the list
    // shows the accepted friends.
    m_tab = key;
    for (auto it = m_tabButtons.cbegin(); it != m_tabButtons.cend(); ++it)
        it.value()->setSelected(it.key() == key);
    showFriends();
}

void FriendsHubView::showFriends()
{
    QList<ZorvikFriend> shown;
    for (const ZorvikFriend& entry : m_store.friends()) {
        if (listedUnder(m_tab, entry))
            shown.append(entry);
    }
    // The filtered list is compared, not the store's, so a change that doesn't touch this tab does
    // no widget work. m_built forces the first pass.
    if (m_built && shown == m_shown)
        return;
    m_built = true;
    m_shown = shown;
    const QList<FriendRow*> rows = KeyedWidgets::reuse(
        m_rows, shown, [](const ZorvikFriend& f) { return f.id; },
        [this](const ZorvikFriend& f) { return new FriendRow(m_store, f, m_list->content()); },
        [](FriendRow* row, const ZorvikFriend& f) { row->setEntry(f); });
    KeyedWidgets::placeInOrder(m_list->column(), 0, rows);
}

void FriendsHubView::sendRequest()
{
    // The field empties at once, whatever becomes of the request.
    const QString username = addField()->text();
    // Clearing fires textChanged, which re-runs the enable check on the now empty field.
    addField()->clear();
    // The name is sent exactly as typed; nothing here trims it.
    m_store.sendFriendRequest(username);
}

QList<FriendRow*> FriendsHubView::rows() const
{
    QList<FriendRow*> out;
    for (int i = 0; i < m_list->column()->count(); ++i) {
        // Hidden widgets are skipped, so only the rows on show are returned.
        if (auto* row = qobject_cast<FriendRow*>(m_list->column()->itemAt(i)->widget());
            row && !row->isHidden())
            out.append(row);
    }
    return out;
}
