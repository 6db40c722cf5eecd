#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class ElidedLabel;
class QLabel;
class SymbolView;
class SymbolButton;

// The bar above the stream: the open channel's kind, name and topic, the call button of a conversation and
// the toggles of the right panel, or "Kanal auswählen" while nothing is open.
class ChatHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatHeaderView(ZorvikStore& store, QWidget* parent = nullptr);

    SymbolButton* callButton() const { return m_call; }
    SymbolButton* pinsButton() const { return m_pins; }
    SymbolButton* searchButton() const { return m_search; }
    SymbolButton* membersButton() const { return m_members; }
    QString titleText() const;
    QString topicText() const;

    // The panel toggles, as the buttons run them.
    static void togglePins(ZorvikStore& store);
    static void toggleSearch(ZorvikStore& store);
    static void toggleMembers(ZorvikStore& store);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void recolor();
    void elideTopic();

    ZorvikStore& m_store;
    SymbolView* m_kind;
    ElidedLabel* m_title;
    QLabel* m_topic;
    SymbolButton* m_call;
    SymbolButton* m_pins;
    SymbolButton* m_search;
    SymbolButton* m_members;
    std::optional<ZorvikChannel> m_shownChannel;
    QString m_fullTopic;
    bool m_shownServer = false;
};
