#pragma once

#include <QMainWindow>
#include <QString>

// The one main window. Its frame is kept in the user settings under one name: restored at launch
// (over the centred default) and saved on every move and resize.
class ZorvikMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZorvikMainWindow(QWidget* parent = nullptr);

    static QString frameSettingsKey();

    // Puts the window in the middle of its screen, then over that the frame saved in an earlier run.
    void centreAndRestoreFrame();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();

    bool m_savingFrame = false; // off until the saved frame has been applied
};
