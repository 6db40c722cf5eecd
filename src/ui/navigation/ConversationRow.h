#pragma once

#include "model/ZorvikDm.h"
#include "ui/kit/PlainButton.h"

class UserAvatarView;

// One direct-message conversation: the other person's avatar (or an accent circle for a group),
// its name, the last message's preview and the unread count.
class ConversationRow : public PlainButton
{
    Q_OBJECT
public:
    explicit ConversationRow(const ZorvikDm& dm, QWidget* parent = nullptr);

    const ZorvikDm& dm() const { return m_dm; }
    // Takes the conversation's newer record; returns whether anything shown changed.
    bool setDm(const ZorvikDm& dm);
    void setActive(bool active);
    bool isActive() const { return m_active; }

    qint64 unread() const { return m_dm.unread_count.value_or(0); }
    QString previewText() const; // empty when no preview line is shown
    UserAvatarView* avatar() const { return m_avatar; }
    QRectF pictureRect() const;
    QRectF badgeRect() const; // empty while there is no badge

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncAvatar();
    void syncAccessibleText();

    ZorvikDm m_dm;
    bool m_active = false;
    UserAvatarView* m_avatar = nullptr;
};
