/*
 * Declares the bottom-of-sidebar panel for the signed-in user with its microphone, sound and
 * settings buttons; it holds the store by reference, so the store must outlive it.
 */
#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class SymbolButton;
class UserAvatarView;

// The signed-in user at the bottom of the sidebar, with microphone, sound and settings buttons.
class UserPanelView : public QWidget
{
    Q_OBJECT
public:
    explicit UserPanelView(ZorvikStore& store, QWidget* parent = nullptr);

    // Re-read the store and update only what differs; the panel connects to no store signal
    // itself, so its owner calls these when the store changes.
    void syncUser();
    void syncAudio();

    UserAvatarView* avatar() const { return m_avatar; }
    SymbolButton* microphoneButton() const { return m_microphoneButton; }
    SymbolButton* soundButton() const { return m_soundButton; }
    SymbolButton* settingsButton() const { return m_settingsButton; }
    const QString& shownName() const { return m_name; }
    const QString& shownHandle() const { return m_handle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikStore& m_store;
    QString m_name;
    QString m_handle;
    UserAvatarView* m_avatar;
    SymbolButton* m_microphoneButton;
    SymbolButton* m_soundButton;
    SymbolButton* m_settingsButton;
};
