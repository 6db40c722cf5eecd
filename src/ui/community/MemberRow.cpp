#include "ui/community/MemberRow.h"
#include "model/ZorvikText.h"

#include "core/ZorvikStore.h"
#include "model/ZorvikColor.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal avatarSize = 28;

} // namespace

MemberRow::MemberRow(ZorvikStore& store, const ZorvikUser& m, QWidget* parent)
    : PlainButton(parent), m_store(store), m_member(m), m_avatar(new UserAvatarView(m, avatarSize, true)),
      m_name(new ElidedLabel(1)), m_status(new ElidedLabel(1))
{
    setObjectName(QStringLiteral("memberRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_name->setFont(ZorvikFont::system(12.5, QFont::Medium));
    // Inside a button a label would take the button's text role; the name is drawn in window text.
    m_name->setForegroundRole(QPalette::WindowText);
    m_status->setFont(ZorvikFont::system(10.5));
    m_status->setForegroundRole(QPalette::PlaceholderText);
    // The whole row is the click target.
    for (QWidget* child :
         {static_cast<QWidget*>(m_avatar), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_status)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_status);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(9);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    connect(this, &QAbstractButton::clicked, this, &MemberRow::open);
    showMember();
}

void MemberRow::setMember(const ZorvikUser& m)
{
    if (m == m_member)
        return;
    m_member = m;
    m_avatar->setUser(m);
    showMember();
}

void MemberRow::showMember()
{
    const QString name = m_member.effectiveName();
    m_name->setText(ZorvikText::oneLine(name));
    // A name of blanks reads as nothing; the reader hears the next name the member has.
    setAccessibleName(m_member.spokenName());
    if (m_member.role_color && !m_member.role_color->isEmpty()) {
        QPalette palette;
        palette.setColor(QPalette::WindowText, ZorvikColor::fromCssHex(*m_member.role_color));
        m_name->setPalette(palette);
    } else {
        m_name->setPalette(QPalette()); // the theme's primary text, following theme changes
    }
    const QString status = m_member.custom_status.value_or(QString());
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    updateGeometry();
}

void MemberRow::open()
{
    const std::optional<ZorvikUser>& me = m_store.me();
    if (me && me->id == m_member.id)
        return;
    // The store selects the conversation, which closes the panel and with it this row.
    m_store.openOrCreateDm(m_member.id);
}

void MemberRow::paintEvent(QPaintEvent*)
{
    const bool hovered = isHovered() && isEnabled();
    if (!hovered && !isDown() && !showsFocusRing())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hovered || isDown())
        p.fillPath(Shapes::continuousRoundedRect(box, 6), hoverTint());
    paintFocusRing(p, Shapes::continuousRoundedRect(box.adjusted(1, 1, -1, -1), 6));
}
