/*
 * Centres the main window, then lays a frame saved in QSettings over it, and writes the frame back
 * on each move and resize once that has happened.
 */
#include "ZorvikMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>

ZorvikMainWindow::ZorvikMainWindow(QWidget* parent) : QMainWindow(parent) {}

QString ZorvikMainWindow::frameSettingsKey()
{
    return QStringLiteral("ZorvikNativeMainWindow");
}

void ZorvikMainWindow::centreAndRestoreFrame()
{
    if (const QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen()) {
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), target->availableGeometry()));
    }
    const QByteArray saved = QSettings().value(frameSettingsKey()).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
    // Saving starts only now; were it on earlier, the centring above would store the default frame
    // before the saved one is read.
    m_savingFrame = true;
}

void ZorvikMainWindow::saveFrame()
{
    if (m_savingFrame)
        QSettings().setValue(frameSettingsKey(), saveGeometry());
}

void ZorvikMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void ZorvikMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}
