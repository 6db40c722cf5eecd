#pragma once

#include <QImage>
#include <QMargins>
#include <QWidget>

// A card that floats over the window: filled with the elevated colour, outlined by a hairline in the
// border colour and lifted by a soft shadow. The widget is larger than the card by the room the shadow
// needs; content laid out on it sits inside the card's padding.
class FloatingCard : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        qreal cornerRadius = 12;
        // Ends of half circles while the card is no taller than twice the corner radius; a taller
        // card (wrapped text) keeps the corner radius.
        bool capsule = false;
        qreal shadowOpacity = 0.3;
        qreal shadowBlur = 10;
        qreal shadowOffsetY = 4;
        QMargins padding;
    };

    explicit FloatingCard(const Look& look, QWidget* parent = nullptr);

    // The room around the card that the shadow takes, and the card inside the widget.
    QMargins shadowMargins() const;
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal radius() const;
    const QImage& shadow();

    Look m_look;
    QImage m_shadow; // rendered for the current size; cleared on resize
};
