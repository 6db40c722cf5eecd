#pragma once

#include "model/ZorvikMessage.h"

#include <QWidget>

class ElidedLabel;

// A pinned message or a search result in the right panel: the author's name over the whole text,
// on an elevated card. Not clickable.
class MessageCard : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        int spacing;
        qreal nameSize;
        int padding;
    };
    static Look pinLook() { return {4, 12, 10}; }
    static Look searchLook() { return {3, 11.5, 9}; }

    MessageCard(const ZorvikMessage& message, const Look& look, QWidget* parent = nullptr);

    void setMessage(const ZorvikMessage& message);
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* contentLabel() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMessage();

    ZorvikMessage m_message;
    ElidedLabel* m_name;
    ElidedLabel* m_content;
};
