#pragma once

#include "model/ZorvikUser.h"

#include <QWidget>

class QPainter;
class RemoteImageLoader;

// A user as a round avatar: their colour with initials, covered by their picture once it has
// loaded, and optionally the presence dot at the bottom trailing corner.
class UserAvatarView : public QWidget
{
    Q_OBJECT
public:
    UserAvatarView(const ZorvikUser& user, qreal size, bool showStatus = false, QWidget* parent = nullptr);

    const ZorvikUser& user() const { return m_user; }
    // Lets a list reuse the view for another user or the same user's newer record.
    void setUser(const ZorvikUser& user);
    qreal avatarSize() const { return m_size; }
    bool showStatus() const { return m_showStatus; }

    // The dot's diameter and colour for this user and size.
    static qreal statusDotDiameter(qreal size);
    static QColor statusDotColor(const ZorvikUser& user);
    bool hasPicture() const;
    // The circle in the user's colour with their initials, for lists that paint avatars without a view.
    static void paintInitials(QPainter& painter, const QRectF& avatar, const ZorvikUser& user);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikUser m_user;
    qreal m_size;
    bool m_showStatus;
    RemoteImageLoader* m_loader;
};
