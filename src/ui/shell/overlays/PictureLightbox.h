#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class SymbolButton;
class RemoteImageView;
class ZorvikStore;

// A picture shown large over everything else. A click beside the picture, the close button or Escape
// closes it; a click on the picture itself does nothing. While open it holds the keyboard; closing
// gives it to the text field the closing click was over, else back to the widget that had it.
class PictureLightbox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureLightbox(ZorvikStore& store, QWidget* parent = nullptr);

    RemoteImageView* picture() const { return m_picture; }
    SymbolButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refresh();
    void close();
    void handOverFocus();
    QWidget* textFieldAt(const QPoint& point);

    ZorvikStore& m_store;
    RemoteImageView* m_picture;
    SymbolButton* m_close;
    bool m_pressedBeside = false;
    QPointer<QWidget> m_returnFocus;
    // Where the click that closes the lightbox was, in the parent's coordinates.
    std::optional<QPoint> m_closingClick;
};
