#pragma once

#include <QWidget>

class RemoteImageLoader;

// A picture given by a URL text (absolute, or a path on the server), loaded through the shared
// picture cache when the view is shown, at the size of the view. Nothing is drawn while the picture is
// missing. A filled view shows the middle of the picture, whatever the alignment.
class RemoteImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode
    {
        fit,
        fill
    };

    explicit RemoteImageView(const QString& urlString, ContentMode contentMode = ContentMode::fit,
                             QWidget* parent = nullptr);

    QString urlString() const;
    void setUrlString(const QString& urlString);
    ContentMode contentMode() const { return m_contentMode; }

    // Where the picture sits inside the view when it does not fill it (centred by default).
    void setPictureAlignment(Qt::Alignment alignment);
    // The area the picture covers, in the view's coordinates; empty while there is none.
    QRectF pictureRect() const;
    bool hasPicture() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::AspectRatioMode shownMode() const;

    RemoteImageLoader* m_loader;
    ContentMode m_contentMode;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
