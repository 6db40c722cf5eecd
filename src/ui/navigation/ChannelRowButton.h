#pragma once

#include "ui/kit/PlainButton.h"

// The clickable line of a channel: its symbol, name and unread count.
class ChannelRowButton : public PlainButton
{
    Q_OBJECT
public:
    explicit ChannelRowButton(QWidget* parent = nullptr);

    void setChannel(const QString& name, bool voice);
    void setUnread(qint64 unread);
    void setActive(bool active);

    const QString& name() const { return m_name; }
    bool isVoice() const { return m_voice; }
    bool isActive() const { return m_active; }
    qint64 unread() const { return m_unread; }
    bool isEmphasised() const { return m_active || m_unread > 0; }
    QString symbolName() const;
    QRectF badgeRect() const; // empty while there is no badge

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_voice = false;
    qint64 m_unread = 0;
    bool m_active = false;
};
