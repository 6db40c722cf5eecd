// Writes a picture of every view in every theme into a folder, for people to look at; it checks
// nothing. Runs against the local test server with its demo workspace, signed in as anna.
//
//     zorvik_screenshots <folder>
#include "SignedInFixture.h"
#include "StreamTestKit.h"
#include "ViewFixture.h"
#include "core/ZorvikStore.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <cstdio>

using namespace zorvik::test;

namespace {

// Every root view is resized to this, so all pictures of a run have one size.
constexpr QSize windowSize(1240, 800);

// Holds the output folder and theme for one pass and counts the pictures that were saved. main
// makes one Camera per theme and adds up written().
class Camera
{
public:
    Camera(QDir folder, ZorvikTheme theme) : m_folder(std::move(folder)), m_theme(theme) {}

    // Saves what the widget shows once pictures have arrived and layouts have settled.
    void shoot(QWidget& widget, const QString& name)
    {
        // Waits until no remote image is loading, so pictures and avatars show up instead of
        // placeholders. If waitUntil gives up at its timeout, the shot is still taken.
        waitUntil([] { return RemoteImageLoader::loadsInFlight() == 0; });
        settle();
        QTest::qWait(50); // nested layouts and fades settle over several rounds of posted events
        // The file name is the view name, a hyphen and the theme's raw value, so the pictures of
        // each theme sit side by side without overwriting one another.
        const QString file = m_folder.filePath(name + u'-' + m_theme.rawValue() + QStringLiteral(".png"));
        // A failed save is reported and not counted, and the run carries on with the next view.
        if (!widget.grab().save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        else
            ++m_written;
    }

    // Shoots the visible sheet of that name, if the root view shows it.
    void shootSheet(const ZorvikRootView& root, const QString& dialogName, const QString& name)
    {
        // Looks up dialogs among the root view's children by object name and shoots the first one
        // that is visible and exposed. If there is none, a message goes to stderr and nothing is
        // counted.
        for (QDialog* dialog : root.findChildren<QDialog*>(dialogName)) {
            if (dialog->isVisible() && QTest::qWaitForWindowExposed(dialog)) {
                shoot(*dialog, name);
                return;
            }
        }
        std::fprintf(stderr, "no sheet %s shown\n", qPrintable(dialogName));
    }

    int written() const { return m_written; }

private:
    QDir m_folder;
    ZorvikTheme m_theme;
    int m_written = 0;
};

std::unique_ptr<ZorvikRootView> showRoot(ZorvikStore& store)
{
    auto root = std::make_unique<ZorvikRootView>(store);
    root->resize(windowSize);
    root->show();
    // A window that was not exposed only produces a warning; the root is returned anyway and the
    // run goes on.
    if (!QTest::qWaitForWindowExposed(root.get()))
        std::fprintf(stderr, "the window did not show\n");
    return root;
}

QImage landscape()
{
    // Paints a vertical gradient with a polygon over it. The workspace pass serves this image at
    // /uploads/berg.png, so the lightbox shot has a picture to show.
    QImage image(960, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 640);
    sky.setColorAt(0, QColor(0x5B8FD9));
    sky.setColorAt(1, QColor(0xF2C57C));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x3E5641));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(
        QPolygon({QPoint(0, 640), QPoint(320, 260), QPoint(560, 520), QPoint(760, 330), QPoint(960, 640)}));
    return image;
}

// Splash, sign-in and registration: a store that is not signed in.
void shootSignedOut(Camera& camera, ZorvikTheme theme)
{
    ViewFixture f;
    auto store = f.makeStore();
    store->setTheme(theme);
    auto root = showRoot(*store);
    // The splash is shot before bootstrap runs; the later shots come after it has finished.
    camera.shoot(*root, QStringLiteral("splash"));
    QCoro::waitFor(store->bootstrap());
    // An auth error is set so its text shows in the sign-in picture.
    store->setAuthError(QStringLiteral("Benutzername oder Passwort falsch."));
    camera.shoot(*root, QStringLiteral("sign-in"));
    // The register shot is taken only if a button with that object name exists.
    if (auto* tab = root->findChild<QAbstractButton*>(QStringLiteral("registerTab"))) {
        QTest::mouseClick(tab, Qt::LeftButton);
        camera.shoot(*root, QStringLiteral("sign-in-register"));
    }
}

std::optional<ZorvikChannel> channelNamed(const ZorvikServer& server, const QString& name)
{
    // Linear search where the first channel with that name wins; the result is nullopt if the
    // server has none.
    for (const ZorvikChannel& channel : server.channels) {
        if (channel.name == name)
            return channel;
    }
    return std::nullopt;
}

// The workspace with its stages, the right panel's modes, the sheets and the overlays.
void shootWorkspace(Camera& camera, ZorvikTheme theme)
{
    SignedInFixture f;
    // The upload is scripted before any view is shown, so every request for that path gets the
    // landscape.
    f.server.script(QStringLiteral("GET"), QStringLiteral("/uploads/berg.png"), pictureAnswer(landscape()));
    ZorvikStore& store = *f.store;
    store.setTheme(theme);
    auto root = showRoot(store);

    store.selectHomeFriends();
    camera.shoot(*root, QStringLiteral("friends"));
    store.selectDiscover();
    QCoro::waitFor(store.loadDiscoverServers());
    camera.shoot(*root, QStringLiteral("discover"));

    const std::optional<ZorvikServer> cafe = f.serverNamed(QStringLiteral("Kaffeeklatsch"));
    // Each server block is skipped when the demo workspace has no server of that name, and the
    // pass still shoots the sheets and overlays.
    if (cafe) {
        store.selectServer(*cafe);
        if (const auto channel = channelNamed(*cafe, QStringLiteral("allgemein"))) {
            store.selectChannel(*channel);
            QCoro::waitFor(store.loadMessages(channel->id, false));
        }
        store.setRightMode(RightSidebarMode::members);
        camera.shoot(*root, QStringLiteral("conversation-members"));
        // Pins load only if a channel became active, which requires the channel lookup above to
        // have succeeded.
        if (store.activeChannelId())
            QCoro::waitFor(store.loadPinnedMessages(*store.activeChannelId()));
        store.setRightMode(RightSidebarMode::pins);
        camera.shoot(*root, QStringLiteral("conversation-pins"));
        store.setRightMode(RightSidebarMode::search);
        QCoro::waitFor(store.searchMessages(QStringLiteral("Kuchen")));
        camera.shoot(*root, QStringLiteral("conversation-search"));
        // The panel is set back to members, so the later shots in this pass show that mode and not
        // search.
        store.setRightMode(RightSidebarMode::members);
    }

    const std::optional<ZorvikServer> games = f.serverNamed(QStringLiteral("Spieleabend"));
    if (games) {
        store.selectServer(*games);
        if (const auto room = channelNamed(*games, QStringLiteral("Spieltisch"))) {
            store.selectChannel(*room);
            // Selecting a voice channel joins it without waiting, so the stage is shot only once
            // the store reports that channel as connected.
            waitUntil([&] { return store.connectedVoiceChannelId() == room->id; });
        }
        camera.shoot(*root, QStringLiteral("voice-stage"));
        store.toggleDeafen();
        camera.shoot(*root, QStringLiteral("voice-stage-deafened"));
        // Deafen is toggled back so later shots do not show the deafened state.
        store.toggleDeafen();
    }

    // Pairs a store setter, called through a member-function pointer, with the dialog's object
    // name and the picture's name.
    struct Sheet
    {
        void (ZorvikStore::*show)(bool);
        QString dialog;
        QString name;
    };
    for (const Sheet& sheet :
         {Sheet{&ZorvikStore::setShowSettingsSheet, QStringLiteral("settingsSheet"),
                QStringLiteral("sheet-settings")},
          Sheet{&ZorvikStore::setShowCreateServerSheet, QStringLiteral("createServerSheet"),
                QStringLiteral("sheet-create-server")},
          Sheet{&ZorvikStore::setShowCreateChannelSheet, QStringLiteral("createChannelSheet"),
                QStringLiteral("sheet-create-channel")},
          Sheet{&ZorvikStore::setShowPollSheet, QStringLiteral("pollSheet"), QStringLiteral("sheet-poll")}}) {
        (store.*sheet.show)(true);
        // Each sheet is opened, shot and closed in turn. The settle after closing lets it go away
        // before the next one opens, so no two sheets share a picture.
        camera.shootSheet(*root, sheet.dialog, sheet.name);
        (store.*sheet.show)(false);
        settle();
    }

    // The incoming call and the toast are set before a single shot, so both overlays appear in the
    // same picture.
    store.setIncomingCallTitle(QStringLiteral("Mehmet ruft an"));
    store.setIncomingCallChannelId(QStringLiteral("dm_anna_mehmet"));
    store.showToast(QStringLiteral("Einladungslink kopiert."));
    camera.shoot(*root, QStringLiteral("call-and-toast"));
    // Clearing the call's channel hides the call overlay before the lightbox shot.
    store.setIncomingCallChannelId(std::nullopt);
    store.setLightboxUrl(QStringLiteral("/uploads/berg.png"));
    camera.shoot(*root, QStringLiteral("lightbox"));
    store.setLightboxUrl(std::nullopt);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A wrong argument count exits with 2 and a folder that cannot be made exits with 1; both
    // checks run after QApplication exists.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvik_screenshots <folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents, and succeeds if it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    int written = 0;
    // Each theme gets a new Camera, and each pass builds its own fixture and store, so no state
    // carries from one theme to the next.
    for (const ZorvikTheme& theme : ZorvikTheme::allCases()) {
        Camera camera(folder, theme);
        shootSignedOut(camera, theme);
        shootWorkspace(camera, theme);
        written += camera.written();
    }
    std::printf("%d pictures in %s\n", written, qPrintable(folder.absolutePath()));
    return 0;
}
