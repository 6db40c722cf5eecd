#pragma once

#include "core/ZorvikStore.h"
#include "ui/kit/ElidedLabel.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class PlainField;
class QLineEdit;
class QScrollArea;
class SymbolButton;

// The bottom of the stream: who is typing, the reply or edit banner, the files waiting for the next message
// and the input row. The text lives in the store, so the stream's "Bearbeiten" can fill it and a send
// empties it.
class ComposerZoneView : public QWidget
{
    Q_OBJECT
public:
    using FileChooser = std::function<QStringList(QWidget* parent)>;

    explicit ComposerZoneView(ZorvikStore& store, QWidget* parent = nullptr);

    // Replaces the file dialog (tests); the default asks with a multi-file open dialog.
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }

    ElidedLabel* typingLine() const { return m_typing; }
    QWidget* banner() const { return m_banner; }
    ElidedLabel* bannerText() const { return m_bannerText; }
    SymbolButton* bannerCloseButton() const { return m_bannerClose; }
    QScrollArea* chipStrip() const { return m_chipStrip; }
    QLineEdit* field() const { return m_field; }
    SymbolButton* attachButton() const { return m_attach; }
    SymbolButton* pollButton() const { return m_poll; }
    SymbolButton* sendButton() const { return m_send; }

    static QString typingText(const TypingUserMap& typing);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTyping();
    void showBanner();
    void showChips();
    void showText();
    void showUploading();
    void closeBanner();
    void chooseFiles();
    void recolor();

    ZorvikStore& m_store;
    ElidedLabel* m_typing;
    QWidget* m_banner;
    ElidedLabel* m_bannerText;
    SymbolButton* m_bannerClose;
    QScrollArea* m_chipStrip;
    QWidget* m_chipRow;
    QHBoxLayout* m_chipLayout;
    PlainField* m_inputRow;
    SymbolButton* m_attach;
    SymbolButton* m_poll;
    QLineEdit* m_field;
    SymbolButton* m_send;
    FileChooser m_chooseFiles;
    QList<ZorvikAttachment> m_shownChips;
    QString m_lastText;
};
