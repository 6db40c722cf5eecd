#pragma once

#include <QPointer>
#include <QWidget>

class IncomingCallBanner;
class PictureLightbox;
class ToastCapsule;
class ZorvikStore;

// The one view in the main window. It shows the splash, the sign-in screen or the workspace as the
// store's state asks, floats the call banner, the toast and the picture lightbox above it, carries
// the light or dark palette of the chosen theme and presents the four sheets the store's flags request.
class ZorvikRootView : public QWidget
{
    Q_OBJECT
public:
    enum class Content
    {
        splash,
        signIn,
        workspace
    };

    explicit ZorvikRootView(ZorvikStore& store, QWidget* parent = nullptr);

    Content content() const { return m_content; }
    QWidget* contentView() const { return m_main; }
    IncomingCallBanner* callBanner() const { return m_banner; }
    ToastCapsule* toast() const { return m_toast; }
    PictureLightbox* lightbox() const { return m_lightbox; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateContent();
    void applyTheme();
    void placeOverlays();

    ZorvikStore& m_store;
    Content m_content = Content::splash;
    QPointer<QWidget> m_main;
    IncomingCallBanner* m_banner;
    ToastCapsule* m_toast;
    PictureLightbox* m_lightbox;
};
