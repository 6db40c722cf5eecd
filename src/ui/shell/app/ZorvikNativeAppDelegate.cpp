#include "ui/shell/app/ZorvikNativeAppDelegate.h"

#include "core/NativeNotifier.h"
#include "core/ZorvikStore.h"
#include "platform/SingleInstance.h"
#include "ui/kit/ZorvikPrismLogo.h"
#include "ui/shell/app/ApplicationAccessible.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/style/WidgetTheme.h"
#include "update/NativeUpdater.h"

#include <ZorvikBuildConstants.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

constexpr QSize contentSize(1240, 800);
constexpr QSize minimumContentSize(860, 560);
constexpr int updateCheckIntervalMs = 1800 * 1000;

QString ellipsized(const char* title)
{
    return QString::fromUtf8(title) + QStringLiteral(" \u2026");
}

// Qt tells a reader nothing when a menu item's mark flips, also while its menu is open.
void tellCheckedChange(QMenu* menu, QAction* command)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    QAccessibleInterface* item = list ? list->child(int(menu->actions().indexOf(command))) : nullptr;
    if (!item)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

ZorvikNativeAppDelegate::ZorvikNativeAppDelegate(std::function<ZorvikStore&()> store, NativeUpdater& updater,
                                                 NativeNotifier& notifier, QObject* parent)
    : QObject(parent), m_storeSource(std::move(store)), m_updater(updater), m_notifier(notifier)
{
    // Before a screen reader first asks, so that open menus are in its tree from the start.
    ApplicationAccessible::install();
}

ZorvikNativeAppDelegate::ZorvikNativeAppDelegate(ZorvikStore& store, NativeUpdater& updater,
                                                 NativeNotifier& notifier, QObject* parent)
    : ZorvikNativeAppDelegate([&store]() -> ZorvikStore& { return store; }, updater, notifier, parent)
{}

ZorvikNativeAppDelegate::~ZorvikNativeAppDelegate() = default;

void ZorvikNativeAppDelegate::applicationDidFinishLaunching()
{
    if (m_window)
        return;
    // Closing the window leaves the program running; a later start brings the window back.
    QApplication::setQuitOnLastWindowClosed(false);

    QMenuBar* menu = buildMainMenu();
    // A modal window blocks the menu bar's window; its commands go along to every modal window.
    qApp->installEventFilter(this);
    m_notifier.requestAuthorization();

    m_store = &m_storeSource();
    m_root = new ZorvikRootView(*m_store);
    m_root->setMinimumSize(minimumContentSize);

    m_window = std::make_unique<ZorvikMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Zorvik"));
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.086f, 0.098f, 0.125f, 1.0f));
    m_window->setPalette(palette);
    m_window->setMenuBar(menu);
    m_window->setCentralWidget(m_root);
    // The menu bar draws with the theme, not with the window's fixed background under dark text.
    connect(m_store, &ZorvikStore::themeChanged, this, &ZorvikNativeAppDelegate::applyTheme);
    applyTheme();
    connect(m_store, &ZorvikStore::isMutedChanged, this, &ZorvikNativeAppDelegate::showVoiceState);
    connect(m_store, &ZorvikStore::isDeafenedChanged, this, &ZorvikNativeAppDelegate::showVoiceState);
    showVoiceState();
    m_window->resize(contentSize + QSize(0, menu->sizeHint().height()));
    m_window->centreAndRestoreFrame();
    bringWindowForward();

    // The launch task: the first silent update check follows the bootstrap, whatever its outcome.
    NativeUpdater* checker = &m_updater;
    QCoro::connect(m_store->bootstrap(), checker, [checker] { checker->checkForUpdates(true); });
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(updateCheckIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { m_updater.checkForUpdates(true); });
    m_updateTimer->start();
}

void ZorvikNativeAppDelegate::openUrls(const QStringList& urls)
{
    if (urls.isEmpty() || !m_store)
        return;
    const QString& url = urls.first();
    if (url.contains(QStringLiteral("invite"))) {
        const QString code = lastPathComponent(url);
        if (m_store->isAuthenticated())
            m_store->joinInvite(code);
        else
            m_store->setPendingInviteCode(code);
    }
    bringWindowForward();
}

bool ZorvikNativeAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        bringWindowForward();
    return true;
}

void ZorvikNativeAppDelegate::triggerManualUpdate()
{
    m_store->setShowSettingsSheet(true);
    m_updater.checkForUpdates(false);
}

void ZorvikNativeAppDelegate::openPreferences()
{
    m_store->setShowSettingsSheet(true);
}

void ZorvikNativeAppDelegate::toggleMuteShortcut()
{
    m_store->toggleMute();
}

void ZorvikNativeAppDelegate::toggleDeafenShortcut()
{
    m_store->toggleDeafen();
}

void ZorvikNativeAppDelegate::listenForLaterLaunches(SingleInstance& instance)
{
    connect(&instance, &SingleInstance::launchRequested, this, [this](const QStringList& urls) {
        if (!urls.isEmpty()) {
            openUrls(urls);
            return;
        }
        const bool visible = m_window && m_window->isVisible() && !m_window->isMinimized();
        applicationShouldHandleReopen(visible);
    });
}

QString ZorvikNativeAppDelegate::lastPathComponent(const QString& url)
{
    QString path = QUrl(url).path(QUrl::FullyEncoded);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() || path == QStringLiteral("/"))
        return path;
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(u'/') + 1).toUtf8());
}

QMenuBar* ZorvikNativeAppDelegate::buildMainMenu()
{
    auto* bar = new QMenuBar;
    m_commands.clear();

    QMenu* app = bar->addMenu(QStringLiteral("Zorvik"));
    app->addAction(QStringLiteral("Über Zorvik"), this, &ZorvikNativeAppDelegate::showAboutPanel);
    addCommand(app, ellipsized("Nach Updates suchen"), QKeySequence(Qt::CTRL | Qt::Key_U),
               [this] { triggerManualUpdate(); });
    addCommand(app, ellipsized("Einstellungen"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
               [this] { openPreferences(); });
    app->addSeparator();
    addCommand(app, QStringLiteral("Zorvik ausblenden"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
        if (m_window)
            m_window->showMinimized();
    });
    app->addSeparator();
    addCommand(app, QStringLiteral("Zorvik beenden"), QKeySequence(Qt::CTRL | Qt::Key_Q),
               [] { QCoreApplication::quit(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Bearbeiten"));
    const auto forward = [](const char* method) { return [method] { sendToFocusWidget(method); }; };
    addCommand(edit, QStringLiteral("Widerrufen"), QKeySequence(Qt::CTRL | Qt::Key_Z), forward("undo()"));
    addCommand(edit, QStringLiteral("Wiederholen"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
               forward("redo()"));
    edit->addSeparator();
    addCommand(edit, QStringLiteral("Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X), forward("cut()"));
    addCommand(edit, QStringLiteral("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), forward("copy()"));
    addCommand(edit, QStringLiteral("Einsetzen"), QKeySequence(Qt::CTRL | Qt::Key_V), forward("paste()"));
    addCommand(edit, QStringLiteral("Alles auswählen"), QKeySequence(Qt::CTRL | Qt::Key_A),
               forward("selectAll()"));

    QMenu* voice = bar->addMenu(QStringLiteral("Sprache"));
    m_muteCommand =
        addCommand(voice, QStringLiteral("Mikrofon stummschalten"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), [this] { toggleMuteShortcut(); });
    m_deafenCommand =
        addCommand(voice, QStringLiteral("Ton ausschalten"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                   [this] { toggleDeafenShortcut(); });
    // Checked while the microphone is muted and the sound is off, whatever switched them.
    for (QAction* command : {m_muteCommand, m_deafenCommand}) {
        command->setCheckable(true);
        connect(command, &QAction::toggled, this, [voice, command] { tellCheckedChange(voice, command); });
    }

    // Text fields keep their own editing keys; every other key equivalent is the program's, also
    // where a field would take it (X11 binds Ctrl+U to "delete line").
    m_ownCommands.clear();
    for (QAction* command : std::as_const(m_commands)) {
        if (!edit->actions().contains(command))
            m_ownCommands.append(command);
    }

    // The drop-down menus are windows of their own and take the bar's palette only when asked to.
    for (QMenu* menu : {app, edit, voice})
        menu->setAttribute(Qt::WA_WindowPropagation);
    return bar;
}

QAction* ZorvikNativeAppDelegate::addCommand(QMenu* menu, const QString& title, const QKeySequence& key,
                                             const std::function<void()>& action)
{
    QAction* command = menu->addAction(title);
    command->setShortcut(key);
    command->setShortcutContext(Qt::ApplicationShortcut);
    connect(command, &QAction::triggered, this, action);
    m_commands.append(command);
    return command;
}

bool ZorvikNativeAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isOwnCommandKey(*static_cast<QKeyEvent*>(event))) {
        // Left unaccepted, the key goes to the menu command instead of the focused widget.
        event->ignore();
        return true;
    }
    // Key equivalents whose widgets sit in a window blocked by a modal one do not fire, so the
    // commands are also added to the modal window itself.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            widget->addActions(m_commands);
    }
    return QObject::eventFilter(watched, event);
}

bool ZorvikNativeAppDelegate::isOwnCommandKey(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    return std::any_of(m_ownCommands.begin(), m_ownCommands.end(),
                       [&](const QAction* command) { return command->shortcut() == pressed; });
}

void ZorvikNativeAppDelegate::applyTheme()
{
    applyWidgetTheme(m_window->menuBar(), m_store->theme());
}

void ZorvikNativeAppDelegate::showVoiceState()
{
    // A chosen item has already flipped its own mark; the store's state is what it shows.
    m_muteCommand->setChecked(m_store->isMuted());
    m_deafenCommand->setChecked(m_store->isDeafened());
}

void ZorvikNativeAppDelegate::bringWindowForward()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ZorvikNativeAppDelegate::showAboutPanel()
{
    auto* about = new QMessageBox(m_window.get());
    about->setAttribute(Qt::WA_DeleteOnClose);
    applyWidgetTheme(about, m_store->theme());
    about->setWindowTitle(QStringLiteral("Über Zorvik"));
    about->setTextFormat(Qt::PlainText);
    about->setText(QStringLiteral("Zorvik"));
    about->setInformativeText(
        QStringLiteral("Version %1 (%2)").arg(QStringLiteral(ZORVIK_VERSION)).arg(ZORVIK_VERSION_CODE));
    QPixmap logo(64, 64);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    ZorvikPrismLogo::paintLogo(painter, QRectF(0, 0, 64, 64), m_store->theme().accent());
    painter.end();
    about->setIconPixmap(logo);
    about->open();
}

void ZorvikNativeAppDelegate::sendToFocusWidget(const char* method)
{
    // The edit commands go to whatever has the keyboard focus, if it knows them.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->metaObject()->indexOfMethod(method) < 0)
        return;
    const QByteArray name(method, qsizetype(qstrlen(method)) - 2);
    QMetaObject::invokeMethod(focus, name.constData());
}
