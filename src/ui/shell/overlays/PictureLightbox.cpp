#include "ui/shell/overlays/PictureLightbox.h"

#include "core/ZorvikStore.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int picturePadding = 36;
constexpr qreal closeSymbolSize = 26;
constexpr int closePadding = 22;

} // namespace

PictureLightbox::PictureLightbox(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_picture(new RemoteImageView(QString(), RemoteImageView::ContentMode::fit, this)),
      m_close(new SymbolButton(QStringLiteral("xmark.circle.fill"), closeSymbolSize,
                               QStringLiteral("Schließen"), this))
{
    setObjectName(QStringLiteral("lightbox"));
    m_picture->setObjectName(QStringLiteral("lightboxPicture"));
    // The stack is aligned to the top trailing corner, the picture included.
    m_picture->setPictureAlignment(Qt::AlignTop | Qt::AlignTrailing);
    // Clicks reach the lightbox, which tells the picture apart from the space around it.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close->setObjectName(QStringLiteral("lightboxCloseButton"));
    // The keyboard is in the lightbox while it is open: the close button holds it.
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setSymbolColor(QColor::fromRgbF(1, 1, 1, 0.85));
    const int side = int(closeSymbolSize) + 2 * closePadding;
    m_close->setFixedSize(side, side);
    connect(m_close, &QAbstractButton::clicked, this, &PictureLightbox::close);

    connect(&m_store, &ZorvikStore::lightboxUrlChanged, this, &PictureLightbox::refresh);
    refresh();
}

void PictureLightbox::refresh()
{
    const std::optional<QString>& url = m_store.lightboxUrl();
    m_picture->setUrlString(url.value_or(QString()));
    const bool opening = url && isHidden();
    const bool closing = !url && !isHidden();
    if (opening) {
        // Whatever had the keyboard gets it back when the lightbox closes.
        m_returnFocus = QApplication::focusWidget();
    }
    setVisible(url.has_value());
    if (url)
        raise();
    if (opening) {
        m_close->setFocus(Qt::OtherFocusReason);
    } else if (closing) {
        if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
            m_returnFocus->setFocus(Qt::OtherFocusReason);
        m_returnFocus = nullptr;
    }
    if (opening || closing) {
        // Screen readers read the window anew: the lightbox covers everything or nothing.
        QAccessibleEvent reorder(parentWidget() ? parentWidget() : this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

bool PictureLightbox::focusNextPrevChild(bool)
{
    // Tab stays on the close button: what lies behind cannot be reached while the lightbox is open.
    return true;
}

void PictureLightbox::close()
{
    m_store.setLightboxUrl(std::nullopt);
}

void PictureLightbox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_picture->setGeometry(rect().adjusted(picturePadding, picturePadding, -picturePadding, -picturePadding));
    const QRect corner =
        QStyle::alignedRect(layoutDirection(), Qt::AlignTop | Qt::AlignTrailing, m_close->size(), rect());
    m_close->move(corner.topLeft());
}

void PictureLightbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.86));
}

void PictureLightbox::mousePressEvent(QMouseEvent* event)
{
    const QPointF inPicture = m_picture->mapFrom(this, event->position());
    m_pressedBeside = event->button() == Qt::LeftButton && !m_picture->pictureRect().contains(inPicture);
    event->accept();
}

void PictureLightbox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF inPicture = m_picture->mapFrom(this, event->position());
    const bool beside = !m_picture->pictureRect().contains(inPicture);
    if (m_pressedBeside && beside && event->button() == Qt::LeftButton)
        close();
    m_pressedBeside = false;
}
