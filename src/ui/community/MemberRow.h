#pragma once

#include "model/ZorvikUser.h"

#include "ui/kit/PlainButton.h"

class ElidedLabel;
class UserAvatarView;
class ZorvikStore;

// One member of the member list: avatar with presence, name in the role colour and the personal
// status. Clicking it opens the conversation with that member, unless it is the signed-in user.
class MemberRow : public PlainButton
{
    Q_OBJECT
public:
    MemberRow(ZorvikStore& store, const ZorvikUser& m, QWidget* parent = nullptr);

    const ZorvikUser& member() const { return m_member; }
    // The same member's newer record (presence, status); redraws only what it shows.
    void setMember(const ZorvikUser& m);

    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* statusLabel() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();
    void showMember();

    ZorvikStore& m_store;
    ZorvikUser m_member;
    UserAvatarView* m_avatar;
    ElidedLabel* m_name;
    ElidedLabel* m_status;
};
