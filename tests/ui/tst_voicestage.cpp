// The voice stage: header and join rule, tiles following the room through the server, the controls.
#include "SignedInFixture.h"
#include "ui/conversation/VoiceParticipantTile.h"
#include "ui/conversation/VoiceStageNativeView.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace zorvik::test;

namespace {

// Size every stage is shown at; the minimum-width check below compares against its 860 width.
constexpr QSize stageSize(860, 620);

// Messages the server received over its websocket whose "type" equals type, in arrival order, so
// [1], [2] and last() below index the order they were sent in.
QList<QJsonObject> sentOfType(const ZorvikTestServer& server, const QString& type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : server.wsReceived()) {
        if (m.value(QStringLiteral("type")).toString() == type)
            out.append(m);
    }
    return out;
}

// User ids in the order of stage.tiles(), so comparing with a list checks the tiles' order as well
// as their set.
QStringList tileIds(const VoiceStageNativeView& stage)
{
    QStringList out;
    for (const VoiceParticipantTile* tile : stage.tiles())
        out.append(tile->participant().user_id);
    return out;
}

// First channel with that name; with no match it returns a default channel, whose id then matches
// no channel.
ZorvikChannel voiceChannel(const ZorvikServer& server, const QString& name)
{
    for (const ZorvikChannel& c : server.channels) {
        if (c.name == name)
            return c;
    }
    return {};
}

// A participant whose username is its id, with a fixed banner colour; speaking and muted default
// to false.
ZorvikVoiceParticipant seat(const QString& id, const QString& name, bool speaking = false, bool muted = false)
{
    ZorvikVoiceParticipant p;
    p.user_id = id;
    p.username = id;
    p.display_name = name;
    p.speaking = speaking;
    p.muted = muted;
    p.banner_color = QStringLiteral("#3498DB");
    return p;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Installs itself as the widget's event filter; each paint event the widget receives adds one
    // to paints.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so counting does not stop the widget from painting.
        return false;
    }
};

// Finds a sound-board action by its visible text; nullptr when no action has that text.
QAction* cueAction(const VoiceStageNativeView& stage, const QString& title)
{
    for (QAction* action : stage.soundboardMenu()->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Compares red, green and blue each within tolerance and ignores alpha; for example (40, 200, 90)
// and (52, 190, 100) differ by 12, 10 and 10, so they count as near.
bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class tst_VoiceStage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noRoomAndNoConnection()
    {
        SignedInFixture f;
        // No active channel: the stage shows its generic title, no join button, no controls and no
        // tiles.
        f.store->setActiveChannelId(std::nullopt);
        VoiceStageNativeView stage(*f.store);
        showThemed(stage, ZorvikTheme::graphite, stageSize);
        QCOMPARE(stage.titleLabel()->text(), QStringLiteral("Sprachraum"));
        QVERIFY(stage.joinButton()->isHidden());
        QVERIFY(stage.emptyLabel()->isVisible());

        QCOMPARE(stage.emptyLabel()->text(), QStringLiteral("Noch niemand im Sprachraum."));
        QVERIFY(stage.controlBar()->isHidden());
        QVERIFY(stage.tiles().isEmpty());
    }

    void roomThroughTheServer()
    {
        SignedInFixture f;
        // Dereferences the result, so the signed-in fixture must contain a server with this name.
        const ZorvikServer games = *f.serverNamed(QStringLiteral("Spieleabend"));
        const ZorvikChannel lobby = voiceChannel(games, QStringLiteral("Lobby"));
        const ZorvikChannel table = voiceChannel(games, QStringLiteral("Spieltisch"));
        f.store->selectServer(games);
        f.store->selectChannel(lobby); // opens the stage and joins the room
        QCOMPARE(f.store->mainArea(), MainArea::voiceStage);
        VoiceStageNativeView stage(*f.store);
        showThemed(stage, ZorvikTheme::graphite, stageSize);
        QCOMPARE(stage.titleLabel()->text(), QStringLiteral("Lobby"));
        QVERIFY(stage.joinButton()->isHidden());
        QVERIFY(stage.controlBar()->isVisible());
        // A very long room name is cut; the stage still fits the narrowest window.
        const QString longName =
            QStringLiteral("Lobby für alle, die gleich noch mitspielen wollen ").repeated(4);
        // Renames the channel in the store; the stage updates its title without being rebuilt.
        f.store->editServers([&](QList<ZorvikServer>& servers) {
            for (ZorvikServer& s : servers) {
                for (ZorvikChannel& c : s.channels) {
                    if (c.id == lobby.id)
                        c.name = longName;
                }
            }
        });
        QCOMPARE(stage.titleLabel()->text(), longName);
        const auto* title = qobject_cast<ElidedLabel*>(stage.titleLabel());
        QVERIFY(title && title->isElided());
        // The stage's minimum width must not exceed 860 - 68 - 246 - 2 = 544 despite the long
        // title, which the elided label cuts instead of widening the stage.
        QVERIFY(stage.minimumSizeHint().width() <= 860 - 68 - 246 - 2);

        // A second user signs in with a recording engine, so the test can make Jonas speak and can
        // read the tones he hears.
        RecordingVoiceEngine jonasVoice;
        auto jonas = f.signIn(QStringLiteral("jonas"), jonasVoice);
        jonas->joinVoiceRoom(lobby.id);
        // Anna is already in the Lobby; Jonas's tile appears after hers once the server sends the
        // room's new state.
        QVERIFY(waitUntil([&] { return tileIds(stage) == QStringList({"usr_anna", "usr_jonas"}); }));
        settle();
        QVERIFY(stage.emptyLabel()->isHidden());
        VoiceParticipantTile* jonasTile = stage.tile(QStringLiteral("usr_jonas"));
        VoiceParticipantTile* annaTile = stage.tile(QStringLiteral("usr_anna"));
        QCOMPARE(jonasTile->initials(), QStringLiteral("JO"));
        QCOMPARE(jonasTile->speakingAmount(), 0.0);

        // Jonas speaks: his tile eases into the ring; Anna's tile is left alone. The pictures land
        // and whatever waits to be painted is painted first, so that only the speaking is counted.
        QVERIFY(waitUntil([&] { return annaTile->hasPicture() && jonasTile->hasPicture(); }));
        // Paints everything still pending before the counter is installed, so later paints on
        // Anna's tile can only come from Jonas speaking.
        stage.repaint();
        PaintCounter annaPaints(annaTile);
        jonasVoice.onSpeakingChanged(true);
        // Speaking eases the tile's amount up to 1.0 and back to 0.0 afterwards rather than
        // switching at once.
        QVERIFY(waitUntil([&] { return jonasTile->speakingAmount() == 1.0; }));
        // The same widget: a change of speaking updates the tile in place instead of replacing it.
        QCOMPARE(stage.tile(QStringLiteral("usr_jonas")), jonasTile);
        jonasVoice.onSpeakingChanged(false);
        QVERIFY(waitUntil([&] { return jonasTile->speakingAmount() == 0.0; }));
        // Anna's tile was never repainted while only Jonas's state changed.
        QCOMPARE(annaPaints.paints, 0);

        // Jonas mutes himself: the room's new state marks his tile.
        jonas->toggleMute();
        QVERIFY(waitUntil([&] { return jonasTile->participant().muted; }));
        QCOMPARE(jonasTile->accessibleDescription(), QStringLiteral("Stumm"));

        // Viewing the Spieltisch while connected to the Lobby: join button, that room's people,
        // and the controls still act on the Lobby.
        f.store->setActiveChannelId(table.id);
        // settle() lets the stage follow the active channel before its labels are read.
        settle();
        QCOMPARE(stage.titleLabel()->text(), QStringLiteral("Spieltisch"));
        QVERIFY(stage.joinButton()->isVisible());
        QCOMPARE(stage.joinButton()->text(), QStringLiteral("Beitreten"));
        // Anna is still in the Lobby, so the Spieltisch shows without her tile.
        QVERIFY(!tileIds(stage).contains(QStringLiteral("usr_anna")));
        QVERIFY(stage.controlBar()->isVisible());

        // The control bar stays visible while viewing another room, and its microphone button
        // switches the store's mute for the connected room.
        QTest::mouseClick(stage.microphoneButton(), Qt::LeftButton);
        QVERIFY(f.store->isMuted());
        QCOMPARE(stage.microphoneButton()->text(), QStringLiteral("Stumm"));
        QCOMPARE(stage.microphoneButton()->symbol(), QStringLiteral("mic.slash.fill"));
        // Muted fills the button red; unmuted, it returns to the theme's elevated background.
        QCOMPARE(stage.microphoneButton()->fillColor(), ZorvikSignalColors::red());
        QTest::mouseClick(stage.microphoneButton(), Qt::LeftButton);
        QCOMPARE(stage.microphoneButton()->text(), QStringLiteral("Mikrofon"));
        QCOMPARE(stage.microphoneButton()->fillColor(), ZorvikTheme(ZorvikTheme::graphite).bgElevated());
        QTest::mouseClick(stage.outputButton(), Qt::LeftButton);
        QCOMPARE(stage.outputButton()->text(), QStringLiteral("Ton aus"));
        QCOMPARE(stage.outputButton()->symbol(), QStringLiteral("speaker.slash.fill"));
        // Deafening mutes the microphone too, so the microphone button also reads "Stumm".
        QCOMPARE(stage.microphoneButton()->text(), QStringLiteral("Stumm")); // deafening mutes too
        QTest::mouseClick(stage.outputButton(), Qt::LeftButton);
        QCOMPARE(stage.outputButton()->text(), QStringLiteral("Ton aktiv"));
        // At least 4 voice_state messages, one for each of the four clicks.
        QVERIFY(waitUntil([&] { return sentOfType(f.server, QStringLiteral("voice_state")).size() >= 4; }));

        // The sound board's cue reaches the room: Jonas hears the gong.
        jonasVoice.tones.clear();
        QCOMPARE(stage.soundboardButton()->width(), 120);
        QStringList cues;
        for (const QAction* a : stage.soundboardMenu()->actions())
            cues.append(a->text());
        // The menu lists the cues in this order; each is sent under a lower-case id that differs
        // from its title.
        QCOMPARE(cues, QStringList({"Klangimpuls", "Gong", "Applaus"}));
        cueAction(stage, QStringLiteral("Gong"))->trigger();
        QVERIFY(waitUntil([&] { return !jonasVoice.tones.isEmpty(); }));
        // Triggering the Gong sends a voice_cue message with cue "gong", and it reaches Jonas as a
        // tone.
        QCOMPARE(
            sentOfType(f.server, QStringLiteral("voice_cue")).last().value(QStringLiteral("cue")).toString(),
            QStringLiteral("gong"));
        cueAction(stage, QStringLiteral("Klangimpuls"))->trigger();
        cueAction(stage, QStringLiteral("Applaus"))->trigger();
        // The three cues are sent in the order triggered: gong, then chime, then applause.
        QVERIFY(waitUntil([&] { return sentOfType(f.server, QStringLiteral("voice_cue")).size() == 3; }));
        QCOMPARE(sentOfType(f.server, QStringLiteral("voice_cue"))[1].value(QStringLiteral("cue")).toString(),
                 QStringLiteral("chime"));
        QCOMPARE(sentOfType(f.server, QStringLiteral("voice_cue"))[2].value(QStringLiteral("cue")).toString(),
                 QStringLiteral("applause"));

        // Joining the room shown switches rooms; the button goes.
        QTest::mouseClick(stage.joinButton(), Qt::LeftButton);
        // Joining the room on view moves the connection from the Lobby to the Spieltisch.
        QCOMPARE(f.store->connectedVoiceChannelId(), std::optional(table.id));
        QVERIFY(stage.joinButton()->isHidden());
        QVERIFY(waitUntil([&] { return tileIds(stage).contains(QStringLiteral("usr_anna")); }));

        // "Trennen" leaves; the controls disappear and the store moves the stage to the chat.
        QTest::mouseClick(stage.hangUpButton(), Qt::LeftButton);
        // Hanging up clears the connected room, hides the controls and sends exactly one
        // voice_leave.
        QVERIFY(!f.store->connectedVoiceChannelId());
        QVERIFY(stage.controlBar()->isHidden());
        QCOMPARE(f.store->mainArea(), MainArea::chat);
        QVERIFY(waitUntil([&] { return sentOfType(f.server, QStringLiteral("voice_leave")).size() == 1; }));
    }

    void tileDrawsSpeakingAndMuted()
    {
        SignedInFixture f;
        // The room is put into the store directly under the active channel's id, without going
        // through the server.
        f.store->setActiveChannelId(QStringLiteral("raum"));
        f.store->setVoiceRooms({{QStringLiteral("raum"),
                                 {seat(QStringLiteral("a"), QStringLiteral("Q"), true),
                                  seat(QStringLiteral("b"), QStringLiteral("lena"), false, true)}}});
        VoiceStageNativeView stage(*f.store);
        showThemed(stage, ZorvikTheme::graphite, stageSize);
        settle();
        VoiceParticipantTile* speaking = stage.tile(QStringLiteral("a"));
        VoiceParticipantTile* quiet = stage.tile(QStringLiteral("b"));
        // Initials come from the display name: "Q" stays a single letter, "lena" becomes "LE".
        QCOMPARE(speaking->initials(), QStringLiteral("Q"));
        QCOMPARE(quiet->initials(), QStringLiteral("LE"));
        QVERIFY(speaking->width() >= 180 && speaking->width() <= 240);
        QCOMPARE(speaking->y(), quiet->y());
        // Both tiles share one row with a 14-point gap between them.
        QCOMPARE(quiet->x() - speaking->x() - speaking->width(), 14);
        // Two people sit in the middle of the stage, not at its leading edge.
        const int left = speaking->x();
        // Space left of the first tile and right of the second differ by at most 1, so the pair is
        // centred.
        const int right = speaking->parentWidget()->width() - quiet->x() - quiet->width();
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(right)));

        // Ring at 1.07 around the 68-point avatar, and the green outline, only while speaking.
        const QColor green = ZorvikSignalColors::green();
        // Reads the pixel 1.2 above the avatar's top at its centre: at 1.07 the ring around the
        // 68-point avatar reaches 68 × 0.07 / 2 ≈ 2.4 beyond its edge, so that pixel falls inside
        // the ring.
        const auto ringPixel = [](VoiceParticipantTile* tile) {
            const QImage image = tile->grab().toImage();
            const QRectF avatar = tile->avatarRect();
            return image.pixelColor(int(avatar.center().x()), int(avatar.top() - 1.2));
        };
        // The top-centre pixel of the tile, where the green outline is drawn while speaking.
        const auto edgePixel = [](VoiceParticipantTile* tile) {
            return tile->grab().toImage().pixelColor(tile->width() / 2, 0);
        };
        QVERIFY(near(ringPixel(speaking), green));
        QVERIFY(!near(ringPixel(quiet), green));
        QVERIFY(near(edgePixel(speaking), green));
        QVERIFY(!near(edgePixel(quiet), green));

        // The flag turning off eases back to the plain tile; the tile stays the same widget.
        f.store->editVoiceRooms(
            [](VoiceRoomMap& rooms) { rooms[QStringLiteral("raum")][0].speaking = false; });
        // Clearing the flag in the store eases the amount back to 0.0, after which the ring is no
        // longer green.
        QVERIFY(waitUntil([&] { return speaking->speakingAmount() == 0.0; }));
        QCOMPARE(stage.tile(QStringLiteral("a")), speaking);
        QVERIFY(!near(ringPixel(speaking), green));
    }
};

QTEST_MAIN(tst_VoiceStage)
#include "tst_voicestage.moc"
