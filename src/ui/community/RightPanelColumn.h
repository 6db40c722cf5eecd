#pragma once

#include "core/ZorvikStore.h"
#include "ui/community/MessageCard.h"

#include <QHash>
#include <QWidget>

class ElidedLabel;
class MemberRow;
class PlainField;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class ScrollColumn;
class TintedButton;

// The optional fourth column: the active server's members split by presence, the open channel's pins,
// or a message search, as the store's right mode says. The search text lives as long as the panel.
class RightPanelColumn : public QWidget
{
    Q_OBJECT
public:
    explicit RightPanelColumn(ZorvikStore& store, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    TintedButton* closeButton() const { return m_close; }
    QLineEdit* searchField() const;
    QLabel* onlineHeading() const { return m_onlineHeading; }
    QLabel* offlineHeading() const { return m_offlineHeading; }
    // The rows and cards shown now, top to bottom.
    QList<MemberRow*> memberRows() const;
    QList<MessageCard*> pinCards() const;
    QList<MessageCard*> resultCards() const;
    // The page shown for the current mode (none: an empty page).
    QWidget* currentPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMode();
    void showMembers();
    void showPins();
    void showResults();
    // Pins and search results: a card per message, kept by id; nothing changes while the list is the
    // same.
    void showCards(const QList<ZorvikMessage>& messages, QList<ZorvikMessage>& shownMessages,
                   QHash<QString, MessageCard*>& cards, const MessageCard::Look& look, ScrollColumn* page);
    void search();
    template <typename Card> QList<Card*> shown(const QVBoxLayout* column) const;

    ZorvikStore& m_store;
    QLabel* m_title;
    TintedButton* m_close;
    QStackedWidget* m_pages;
    QWidget* m_emptyPage;
    ScrollColumn* m_membersPage;
    ScrollColumn* m_pinsPage;
    QWidget* m_searchPage;
    PlainField* m_query;
    ScrollColumn* m_results;
    QLabel* m_onlineHeading;
    QLabel* m_offlineHeading;

    QList<ZorvikUser> m_members;
    QList<ZorvikMessage> m_pins;
    QList<ZorvikMessage> m_found;
    QHash<QString, MemberRow*> m_memberRows;
    QHash<QString, MessageCard*> m_pinCards;
    QHash<QString, MessageCard*> m_resultCards;
};
