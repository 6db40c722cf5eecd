#pragma once

#include <QPointer>
#include <QWidget>

class SymbolButton;
class RemoteImageView;
class ZorvikStore;

// A picture shown large over everything else. A click beside the picture or on the close button
// closes it; a click on the picture itself does nothing. While open it holds the keyboard, and
// closing gives it back to the widget that had it.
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
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refresh();
    void close();

    ZorvikStore& m_store;
    RemoteImageView* m_picture;
    SymbolButton* m_close;
    bool m_pressedBeside = false;
    QPointer<QWidget> m_returnFocus;
};
