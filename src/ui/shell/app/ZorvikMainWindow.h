#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>

// The one main window. Its frame is kept in the user settings under one name: restored at launch
// (over the centred default) and saved once moves and resizes have paused, and when it is hidden.
class ZorvikMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZorvikMainWindow(QWidget* parent = nullptr);
    ~ZorvikMainWindow() override;

    static QString frameSettingsKey();

    // Puts the window in the middle of its screen, then over that the frame saved in an earlier run.
    void centreAndRestoreFrame();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void frameChanged();
    void saveFrame();

    bool m_savingFrame = false; // off until the saved frame has been applied
    QTimer m_saveTimer;         // a drag moves the window many times a second
};
