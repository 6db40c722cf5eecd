/*
 * Debounces frame saves: each move or resize restarts a 500 ms single-shot timer, and the geometry
 * is written under the fixed key when the timer fires, on hide or at destruction. Saving stays off
 * until centreAndRestoreFrame has run, so setup resizes are never stored.
 */
#include "ui/shell/app/ZorvikMainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>

namespace {

constexpr int frameSavePauseMs = 500;

} // namespace

ZorvikMainWindow::ZorvikMainWindow(QWidget* parent) : QMainWindow(parent)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(frameSavePauseMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &ZorvikMainWindow::saveFrame);
}

ZorvikMainWindow::~ZorvikMainWindow()
{
    // A change still waiting for its pause would otherwise be lost at quit.
    if (m_saveTimer.isActive())
        saveFrame();
}

QString ZorvikMainWindow::frameSettingsKey()
{
    return QStringLiteral("ZorvikNativeMainWindow");
}

void ZorvikMainWindow::centreAndRestoreFrame()
{
    // The window's own screen is used, else the primary one; with neither, centring is skipped.
    if (const QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen()) {
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), target->availableGeometry()));
    }
    const QByteArray saved = QSettings().value(frameSettingsKey()).toByteArray();
    // An empty value means no frame was saved, so the centred geometry stands.
    if (!saved.isEmpty())
        restoreGeometry(saved);
    m_savingFrame = true;
}

void ZorvikMainWindow::frameChanged()
{
    // Each change restarts the timer, so a drag saves once, 500 ms after it stops.
    if (m_savingFrame)
        m_saveTimer.start();
}

void ZorvikMainWindow::saveFrame()
{
    // A direct call, as from hide, cancels the pending timed save so it does not write again.
    m_saveTimer.stop();
    if (m_savingFrame)
        QSettings().setValue(frameSettingsKey(), saveGeometry());
}

void ZorvikMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    frameChanged();
}

void ZorvikMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    frameChanged();
}

void ZorvikMainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    saveFrame();
}
