#include "ui/shell/overlays/PictureLightbox.h"

#include "core/ZorvikStore.h"
#include "ui/kit/PlainField.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

#include <utility>

namespace {

constexpr int picturePadding = 36;
constexpr qreal closeSymbolSize = 26;
constexpr int closePadding = 22;

// The name a screen reader gives the picture: the file name of the attachment it belongs to, else the
// last part of its address.
QString pictureName(const ZorvikStore& store, const QString& url)
{
    for (const ZorvikMessage& message : store.messages()) {
        for (const ZorvikAttachment& attachment : message.attachments.value_or(QList<ZorvikAttachment>())) {
            if (attachment.url == url)
                return attachment.name;
        }
    }
    return QUrl(url).fileName();
}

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
    m_picture->setAccessibleName(url ? pictureName(m_store, *url) : QString());
    const bool opening = url && isHidden();
    const bool closing = !url && !isHidden();
    if (opening) {
        // Whatever had the keyboard gets it back when the lightbox closes.
        m_returnFocus = QApplication::focusWidget();
    } else if (closing) {
        // Handed on while still shown, so that nothing between gets the focus on the way.
        handOverFocus();
    }
    setVisible(url.has_value());
    if (url)
        raise();
    if (opening) {
        m_close->setFocus(Qt::OtherFocusReason);
    } else if (closing) {
        // Nothing could take it (the view it came from is gone, the session ended): a hidden lightbox
        // never keeps the keyboard, also not for when its window is active again.
        QWidget* focus = window()->focusWidget();
        if (focus && isAncestorOf(focus))
            focus->clearFocus();
    }
    if (opening || closing) {
        // Screen readers read the window anew: the lightbox covers everything or nothing.
        QAccessibleEvent reorder(parentWidget() ? parentWidget() : this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

void PictureLightbox::handOverFocus()
{
    // A click that closed the lightbox over a text field leaves the cursor there, so what is typed next
    // lands in it; otherwise the keyboard goes back to where it was.
    const std::optional<QPoint> click = std::exchange(m_closingClick, std::nullopt);
    QWidget* target = click ? textFieldAt(*click) : nullptr;
    if (!target && m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        target = m_returnFocus;
    m_returnFocus = nullptr;
    if (target)
        target->setFocus(click ? Qt::MouseFocusReason : Qt::OtherFocusReason);
}

QWidget* PictureLightbox::textFieldAt(const QPoint& point)
{
    if (!parentWidget())
        return nullptr;
    // What lies under the lightbox at that point: the search passes over widgets mouse events pass through.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* under = parentWidget()->childAt(point);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    for (QWidget* w = under; w && !w->isWindow(); w = w->parentWidget()) {
        // A click on a field's plate (its padding, its buttons) counts for the field.
        QWidget* field = w;
        if (auto* plate = qobject_cast<PlainField*>(w))
            field = plate->lineEdit();
        // A click on the bare strip around one field (the composer's margin) counts for it as well.
        if (w == under) {
            const QList<PlainField*> plates = w->findChildren<PlainField*>(Qt::FindDirectChildrenOnly);
            if (plates.size() == 1)
                field = plates.first()->lineEdit();
        }
        if (field->testAttribute(Qt::WA_InputMethodEnabled) && field->isEnabled() && field->isVisible() &&
            (field->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return field;
    }
    return nullptr;
}

bool PictureLightbox::focusNextPrevChild(bool next)
{
    // Tab stays on the close button: what lies behind cannot be reached while the lightbox is open.
    // Hidden, it lets the focus move on like any widget does.
    if (isVisible())
        return true;
    return QWidget::focusNextPrevChild(next);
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
    if (m_pressedBeside && beside && event->button() == Qt::LeftButton) {
        if (parentWidget())
            m_closingClick = mapToParent(event->position().toPoint());
        close();
        m_closingClick.reset();
    }
    m_pressedBeside = false;
}

void PictureLightbox::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the lightbox as it closes a sheet.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
