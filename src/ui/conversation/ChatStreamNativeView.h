#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class ChatHeaderView;
class ComposerZoneView;
class MessageListView;

// What the main stage shows for a channel or conversation: the header bar, a hairline, and while something
// is open the message list with the composer under it.
class ChatStreamNativeView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatStreamNativeView(ZorvikStore& store, QWidget* parent = nullptr);

    ChatHeaderView* header() const { return m_header; }
    MessageListView* list() const { return m_list; }
    ComposerZoneView* composer() const { return m_composer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showChannel();

    ZorvikStore& m_store;
    ChatHeaderView* m_header;
    QWidget* m_divider;
    MessageListView* m_list;
    ComposerZoneView* m_composer;
    QWidget* m_filler;
};
