// The message stream against the demo server: sending, scrolling, paging, the header, the row's clickable
// parts, the context menu, drops and text selection.
#include "StreamTestKit.h"
#include "ui/conversation/ChatHeaderView.h"
#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageRowNativeView.h"
#include "ui/kit/SymbolButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zorvik::test;
using namespace Qt::StringLiterals;

namespace {

// Helpers fail through QVERIFY, which returns only from the helper itself. The failure is still
// recorded, but the calling test keeps running after it.
void waitForScrollToSettle(MessageListView& list)
{
    QVERIFY(waitUntil([&] { return !list.isScrollAnimating(); }));
}

// The rectangle must be in the viewport's coordinates, because the click goes to the viewport at
// the rectangle's centre, rounded to whole pixels. An empty rectangle fails instead of clicking at
// a corner.
void click(MessageListView& list, const QRectF& rect, Qt::MouseButton button = Qt::LeftButton)
{
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(list.viewport(), button, {}, rect.center().toPoint());
}

// Scrolls the row into view first so that rowRect has a non-empty rectangle to aim at. Returns
// null when the row still has no rectangle or no visible menu appears.
MessageContextMenu* openMenu(MessageListView& list, qsizetype index)
{
    list.scrollToRow(index);
    const QRect row = list.rowRect(index);
    if (row.isEmpty())
        return nullptr;
    // The local position sits 4 px inside the row's top-left corner, so the event lands on that
    // row and not on the gap above it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, row.topLeft() + QPoint(4, 4),
                            list.viewport()->mapToGlobal(row.topLeft()));
    QApplication::sendEvent(list.viewport(), &event);
    // Menus closed before are still there until their deferred deletion; the new one is the one shown.
    for (MessageContextMenu* menu : list.findChildren<MessageContextMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Separators come out as "---", so an expected list can show where a separator sits between
// entries.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Triggers the first entry whose text matches exactly, then closes the menu. Without a match the
// test fails with the missing text.
void trigger(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            action->trigger();
            menu.close();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
}

// The username is the lower-cased display name, so "Xaver" becomes "xaver".
ZorvikUser author(const QString& id, const QString& name)
{
    ZorvikUser u;
    u.id = id;
    u.username = name.toLower();
    u.display_name = name;
    return u;
}

// Builds a message in allgemein with one attachment of kind "file". Its id and creation time are
// fixed, and only the attachment's URL varies between callers.
ZorvikMessage fileMessage(const QString& url)
{
    ZorvikMessage m;
    m.id = QStringLiteral("m-file");
    m.channel_id = allgemein;
    m.author = author(QStringLiteral("u_x"), QStringLiteral("Xaver"));
    m.created_at = 1'700'000'000'000;
    ZorvikAttachment a;
    a.id = QStringLiteral("f1");
    a.url = url;
    a.name = QStringLiteral("plan.pdf");
    a.kind = QStringLiteral("file");
    m.attachments = QList<ZorvikAttachment>{a};
    return m;
}

} // namespace

// Records what the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop was asked to open, in order.
    QList<QUrl> opened;
public Q_SLOTS:
    // Must be a slot, because QDesktopServices finds the handler by the method name "open" and
    // calls it with the URL.
    void open(const QUrl& url) { opened.append(url); }
};

// Needed so RightSidebarMode can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RightSidebarMode)

class tst_Stream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the author's role, the message text, the attachment's kind and mime, and then
    // the expected badge text and whether the attachment is drawn as a picture. Only the exact
    // lower-case "user" gives no badge; "User" shows "USER". A picture is chosen by kind "image"
    // or an image mime, and that mime wins even over kind "file".
    void rowShowsItsParts_data()
    {
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<QString>("content");
        QTest::addColumn<std::optional<QString>>("kind");
        QTest::addColumn<std::optional<QString>>("mime");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("image");
        const std::optional<QString> none;
        QTest::newRow("plain user, file")
            << std::optional<QString>(u"user"_qs) << "Hallo" << none << none << "" << false;
        QTest::newRow("no role, kind image")
            << none << "" << std::optional<QString>(u"image"_qs) << none << "" << true;
        QTest::newRow("role differs in case, mime image")
            << std::optional<QString>(u"User"_qs) << "x" << std::optional<QString>(u"file"_qs)
            << std::optional<QString>(u"image/png"_qs) << "USER" << true;
        QTest::newRow("admin, pdf") << std::optional<QString>(u"admin"_qs) << "x" << none
                                    << std::optional<QString>(u"application/pdf"_qs) << "ADMIN" << false;
    }

    // Builds a single row outside any list and checks its computed layout, with no server contact.
    void rowShowsItsParts()
    {
        QFETCH(std::optional<QString>, role);
        QFETCH(QString, content);
        QFETCH(std::optional<QString>, kind);
        QFETCH(std::optional<QString>, mime);
        QFETCH(QString, badge);
        QFETCH(bool, image);
        // The URL ends in .png for every data row, so the rows without an image kind or mime show
        // that the file extension alone does not make a picture.
        ZorvikMessage m = fileMessage(QStringLiteral("/uploads/a.png"));
        m.author.platform_role = role;
        m.content = content;
        (*m.attachments)[0].kind = kind;
        (*m.attachments)[0].mime = mime;
        MessageRowNativeView row(m, QStringLiteral("http://127.0.0.1:9"));
        // The layout is computed for a width of 600 px.
        const RowLayout& layout = row.layout(600);
        QCOMPARE(layout.badgeText, badge);
        QCOMPARE(layout.badge.isEmpty(), badge.isEmpty());
        // The text part is a null pointer exactly when the content is empty.
        QCOMPARE(layout.text != nullptr, !content.isEmpty());
        QCOMPARE(layout.attachments.at(0).image, image);
        // Pinned absent is not pinned, and an unedited message has no "(bearbeitet)".
        QVERIFY(layout.pin.isEmpty());
        QVERIFY(layout.edited.isEmpty());
        // The time is formatted from the millisecond timestamp in local time as day.month.
        // hour:minute.
        QCOMPARE(layout.timeText, QDateTime::fromMSecsSinceEpoch(m.created_at).toString(u"dd.MM. HH:mm"_qs));
    }

    // Sending is checked both ways, with the Return key and with the send button.
    void sendingShowsTheServersMessageAtTheBottom_data()
    {
        QTest::addColumn<bool>("withReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("send button") << false;
    }

    void sendingShowsTheServersMessageAtTheBottom()
    {
        QFETCH(bool, withReturn);
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        // Shown at the newest message from the start.
        const qsizetype before = list.rowCount();
        // QRect::bottom() is top plus height minus one, so adding one gives the row's lower edge.
        // With a 400 px viewport, the newest row must end at 384, which leaves a 16 px gap.
        QCOMPARE(list.rowRect(before - 1).bottom() + 1, list.viewport()->height() - 16);

        QLineEdit* field = view->composer()->field();
        const QString text = QStringLiteral("Bin um acht da");
        QTest::keyClicks(field, text);
        // Typing goes straight through to the store's composer text, before anything is sent.
        QCOMPARE(store->composerText(), text);
        if (withReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(view->composer()->sendButton(), Qt::LeftButton);
        // The new row only counts once the list has grown by exactly one.
        QVERIFY(waitUntil([&] { return list.rowCount() == before + 1; }));
        // The last message in the store must carry the sent text, and the field must be empty
        // afterwards.
        QCOMPARE(store->messages().constLast().content, text);
        QCOMPARE(field->text(), QString());
        // The jump to the new message is animated. The gap check below is only meaningful after
        // the animation has finished.
        QVERIFY(list.isScrollAnimating());
        waitForScrollToSettle(list);
        QCOMPARE(list.rowRect(before).bottom() + 1, list.viewport()->height() - 16);
    }

    void rowsDrawTheirOwnMessage()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        // Drawn once, then scrolled: each row keeps showing its own message, not another row's picture.
        for (const qsizetype top : {20, 4, 12}) {
            list.scrollToRow(top);
            const QImage shown = list.viewport()->grab().toImage();
            QList<QImage> rows;
            for (qsizetype i = top; i < top + 4; ++i)
                rows.append(shown.copy(list.rowRect(i).adjusted(0, 0, 0, -2)));
            // Four crops give six pairs, and no two of them may be identical pictures.
            for (qsizetype a = 0; a < rows.size(); ++a) {
                for (qsizetype b = a + 1; b < rows.size(); ++b)
                    QVERIFY(rows.at(a) != rows.at(b));
            }
        }
    }

    void aGrowingComposerKeepsTheNewestMessageInView()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        // The window must be active, or the focus check at the end could not succeed.
        view->activateWindow();
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        const qsizetype last = list.rowCount() - 1;
        const int height = list.viewport()->height();
        // Answering shows the banner above the field, and the field takes the keyboard.
        store->setReplyTarget(store->messages().constLast());
        // The banner takes height from the list, so the test waits until the viewport is shorter
        // than before.
        QVERIFY(waitUntil([&] { return list.viewport()->height() < height; }));
        // Even in the shorter viewport, the newest row must still end 16 px above the bottom.
        QCOMPARE(list.rowRect(last).bottom() + 1, list.viewport()->height() - 16);
        QVERIFY(view->composer()->field()->hasFocus());
    }

    void anOlderPageKeepsTheTopMessageInPlace()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        // A second page must exist, or the older button would never appear.
        QVERIFY(store->hasMoreMessages());
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        // The older button only shows at the top of the list, so the list is scrolled to position
        // 0.
        list.scrollToPosition(0);
        QVERIFY(list.olderButton()->isVisible());
        const QString topId = store->messages().constFirst().id;
        const int topY = list.rowRect(0).top();
        const qsizetype before = list.rowCount();

        QTest::mouseClick(list.olderButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return list.rowCount() > before; }));
        // The older page is put in front of the current rows. If 30 rows grow to 50, moved is 20,
        // and the former first message must now sit at index 20.
        const qsizetype moved = list.rowCount() - before;
        QCOMPARE(store->messages().at(moved).id, topId);
        QVERIFY(!list.isScrollAnimating());
        // The button went away with the last page; the message stays where the reader saw it.
        QCOMPARE(list.olderButton()->isVisible(), store->hasMoreMessages());
        // The former top row keeps its exact vertical position, with no animation. It is checked
        // again after 50 ms so that a delayed jump would also be caught.
        QCOMPARE(list.rowRect(moved).top(), topY);
        QTest::qWait(50);
        QCOMPARE(list.rowRect(moved).top(), topY);
    }

    void editsAndReactionsDoNotScroll()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        list.scrollToRow(3);
        const qint64 position = list.scrollPosition();
        const QString id = store->messages().at(3).id;
        // Blocks until the reaction request finishes. The row's reactions then have to show up
        // before the scroll position is compared.
        QCoro::waitFor(store->toggleReaction(id, QStringLiteral("🎉")));
        QVERIFY(waitUntil([&] { return store->messages().at(3).reactions.has_value(); }));
        QVERIFY(!list.isScrollAnimating());
        QCOMPARE(list.scrollPosition(), position);
    }

    void headerShowsTheOpenChannel()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        auto view = showStream(*store);
        QVERIFY(view);
        ChatHeaderView& header = *view->header();
        // With no channel open, the header shows a placeholder title, and both the list and the
        // composer are hidden.
        QCOMPARE(header.titleText(), QStringLiteral("Kanal auswählen"));
        QVERIFY(!view->list()->isVisible());
        QVERIFY(!view->composer()->isVisible());

        openChannel(*store, allgemein);
        QCOMPARE(header.titleText(), QStringLiteral("allgemein"));
        QCOMPARE(header.topicText(), QStringLiteral("Alles rund um Kaffee, Kuchen und den Alltag"));
        QVERIFY(view->list()->isVisible());
        // A server channel offers the members toggle but no call button.
        QVERIFY(!header.callButton()->isVisible());
        QVERIFY(header.membersButton()->isVisible());

        // Opened without a server id, the channel counts as a direct conversation: the call button
        // shows and the members toggle is hidden.
        openChannel(*store, dmAnnaJonas, std::nullopt);
        QVERIFY(header.callButton()->isVisible());
        QVERIFY(!header.membersButton()->isVisible());
        QCOMPARE(header.callButton()->accessibleName(), QStringLiteral("Sprachanruf starten"));
        QTest::mouseClick(header.callButton(), Qt::LeftButton);
        // Clicking call joins the conversation's own id as the voice channel and switches the main
        // area to the voice stage.
        QCOMPARE(store->connectedVoiceChannelId(), std::optional<QString>(dmAnnaJonas));
        QCOMPARE(store->mainArea(), MainArea::voiceStage);
    }

    // Pressing the toggle of the panel that is already open closes it. In a server the sidebar
    // then falls back to members, and in a conversation to none. Pressing members while members is
    // open gives none. Only opening the pins panel fetches anything.
    void headerToggles_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<RightSidebarMode>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<RightSidebarMode>("expected");
        QTest::addColumn<bool>("loadsPins");
        using M = RightSidebarMode;
        QTest::newRow("pins open") << true << M::members << "pins" << M::pins << true;
        QTest::newRow("pins from search") << true << M::search << "pins" << M::pins << true;
        QTest::newRow("pins closed, server") << true << M::pins << "pins" << M::members << false;
        QTest::newRow("pins closed, conversation") << false << M::pins << "pins" << M::none << false;
        QTest::newRow("search open") << true << M::none << "search" << M::search << false;
        QTest::newRow("search closed, server") << true << M::search << "search" << M::members << false;
        QTest::newRow("search closed, conversation") << false << M::search << "search" << M::none << false;
        QTest::newRow("members open") << true << M::pins << "members" << M::members << false;
        QTest::newRow("members closed") << true << M::members << "members" << M::none << false;
    }

    void headerToggles()
    {
        QFETCH(bool, server);
        QFETCH(RightSidebarMode, start);
        QFETCH(QString, button);
        QFETCH(RightSidebarMode, expected);
        QFETCH(bool, loadsPins);
        ViewFixture f;
        auto store = onlineStore(f);
        // A server run uses allgemein in kaffeeklatsch, and a conversation run uses the direct
        // conversation with no server.
        const QString channel = server ? allgemein : dmAnnaJonas;
        openChannel(*store, channel, server ? std::optional<QString>(kaffeeklatsch) : std::nullopt);
        // The starting panel is set before the view is built, so the header begins in that state.
        store->setRightMode(start);
        auto view = showStream(*store);
        QVERIFY(view);
        ChatHeaderView& header = *view->header();
        SymbolButton* pressed = button == QLatin1String("pins")     ? header.pinsButton()
                                : button == QLatin1String("search") ? header.searchButton()
                                                                    : header.membersButton();
        // Clears the earlier requests, so only requests caused by this click are counted.
        f.server.clearRequests();
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(store->rightMode(), expected);
        // Pins are fetched from the channel's messages path with the query pinned=1. Without a pin
        // load, no GET to this path may happen at all.
        const QString pinsPath = QStringLiteral("/api/channels/%1/messages").arg(channel);
        if (loadsPins) {
            QVERIFY(
                waitUntil([&] { return !f.server.requestsTo(QStringLiteral("GET"), pinsPath).isEmpty(); }));
            QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), pinsPath).constFirst().query,
                     QStringLiteral("pinned=1"));
        } else {
            // Gives any stray request 50 ms to arrive before asserting that none came.
            QTest::qWait(50);
            QVERIFY(f.server.requestsTo(QStringLiteral("GET"), pinsPath).isEmpty());
        }
        // The toggle of the open panel is drawn in the accent colour, the others in the secondary text
        // colour.
        const ZorvikTheme theme = store->theme();
        // When the expected mode is none, all three toggles must be in the secondary text colour.
        for (auto [b, mode] : {std::pair{header.pinsButton(), RightSidebarMode::pins},
                               std::pair{header.searchButton(), RightSidebarMode::search},
                               std::pair{header.membersButton(), RightSidebarMode::members}})
            QCOMPARE(b->symbolColor(), expected == mode ? theme.accent() : theme.textSecondary());
    }

    void contextMenuActionsReachTheServer()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        const QString own = QStringLiteral("Klar, ich stell es gleich in #rezepte.");
        // The user's own message is found by its text. The message just above it is taken to be by
        // someone else.
        qsizetype index = indexOfContent(*store, own);
        QVERIFY(index >= 0);
        const QString id = store->messages().at(index).id;

        // Someone else's message has no edit or delete entries.
        {
            MessageContextMenu* menu = openMenu(list, index - 1);
            QVERIFY(menu);
            QCOMPARE(actionTexts(*menu),
                     (QStringList{QStringLiteral("Antworten"), QStringLiteral("Reagieren"),
                                  QStringLiteral("Anpinnen"), QStringLiteral("Text kopieren")}));
            menu->close();
            // Lets pending events run before the next menu opens, so the closed menu is not still
            // visible when openMenu looks for the shown one.
            QTest::qWait(0);
        }
        MessageContextMenu* menu = openMenu(list, index);
        QVERIFY(menu);
        // On the user's own message, edit and, after a separator, delete are added after the four
        // common entries.
        QCOMPARE(actionTexts(*menu), (QStringList{QStringLiteral("Antworten"), QStringLiteral("Reagieren"),
                                                  QStringLiteral("Anpinnen"), QStringLiteral("Text kopieren"),
                                                  QStringLiteral("Bearbeiten"), QStringLiteral("---"),
                                                  QStringLiteral("Löschen")}));
        // The second entry, "Reagieren", carries a submenu whose entries must be exactly the
        // offered reaction emoji.
        QMenu* react = menu->actions().at(1)->menu();
        QVERIFY(react);
        QCOMPARE(actionTexts(*react), MessageContextMenu::reactionEmoji());
        trigger(*react, QStringLiteral("🔥"));
        menu->close();
        // Done once the message has a fire reaction that is marked as the user's own.
        QVERIFY(waitUntil([&] {
            const auto& reactions = store->messages().at(index).reactions;
            return reactions &&
                   std::any_of(reactions->cbegin(), reactions->cend(), [](const ZorvikReaction& r) {
                       return r.emoji == QStringLiteral("🔥") && r.me;
                   });
        }));

        menu = openMenu(list, index);
        trigger(*menu, QStringLiteral("Antworten"));
        // Answering sets the reply target to this message and shows the banner above the field.
        QCOMPARE(store->replyTarget()->id, id);
        QVERIFY(view->composer()->banner()->isVisible());

        menu = openMenu(list, index);
        trigger(*menu, QStringLiteral("Anpinnen"));
        QVERIFY(waitUntil([&] { return store->messages().at(index).pinned.value_or(false); }));
        menu = openMenu(list, index);
        // Once the message is pinned, the third entry reads "Lösen" instead of "Anpinnen".
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("Lösen"));

        // This uses the menu opened just before. Copying puts the message's plain content on the
        // clipboard.
        trigger(*menu, QStringLiteral("Text kopieren"));
        QCOMPARE(QGuiApplication::clipboard()->text(), own);

        menu = openMenu(list, index);
        trigger(*menu, QStringLiteral("Bearbeiten"));
        // Editing sets the editing target and fills the field with the current text. selectAll
        // makes the typed text replace it, and Return saves the edit.
        QCOMPARE(store->editingTarget()->id, id);
        QLineEdit* field = view->composer()->field();
        QCOMPARE(field->text(), own);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Rezept ist drueben."));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitUntil(
            [&] { return store->messages().at(index).content == QStringLiteral("Rezept ist drueben."); }));
        // A saved edit leaves an edit time on the message.
        QVERIFY(store->messages().at(index).edited_at.has_value());

        const qsizetype count = list.rowCount();
        menu = openMenu(list, index);
        trigger(*menu, QStringLiteral("Löschen"));
        // Deleting removes exactly one row, and the edited text is then found nowhere in the
        // store.
        QVERIFY(waitUntil([&] { return list.rowCount() == count - 1; }));
        QCOMPARE(indexOfContent(*store, QStringLiteral("Rezept ist drueben.")), -1);
    }

    void pollOptionsAndReactionChipsAct()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        qsizetype poll = -1;
        // The loop keeps overwriting the index, so the last message with a poll is used.
        for (qsizetype i = 0; i < store->messages().size(); ++i) {
            if (store->messages().at(i).poll)
                poll = i;
        }
        QVERIFY(poll >= 0);
        list.scrollToRow(poll);
        QVERIFY(!store->messages().at(poll).poll->options.at(1).voted);
        // Clicks the second poll option through its own hit area in the row. Afterwards the option
        // must be voted, with its count at 2.
        click(list, list.partRect(poll, RowHit::Kind::pollOption, 1));
        QVERIFY(waitUntil([&] { return store->messages().at(poll).poll->options.at(1).voted; }));
        QCOMPARE(store->messages().at(poll).poll->options.at(1).votes, 2);

        const qsizetype reacted =
            indexOfContent(*store, QStringLiteral("Klar, ich stell es gleich in #rezepte."));
        list.scrollToRow(reacted);
        QVERIFY(!store->messages().at(reacted).reactions->at(0).me);
        // The first reaction chip is not the user's own at first. A click adds the user's vote,
        // raising the count to 3, and a second click takes it away.
        click(list, list.partRect(reacted, RowHit::Kind::reaction, 0));
        QVERIFY(waitUntil([&] { return store->messages().at(reacted).reactions->at(0).me; }));
        QCOMPARE(store->messages().at(reacted).reactions->at(0).count, 3);
        click(list, list.partRect(reacted, RowHit::Kind::reaction, 0));
        QVERIFY(waitUntil([&] { return !store->messages().at(reacted).reactions->at(0).me; }));
    }

    void clickingAPictureOpensTheLightbox()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        const qsizetype index =
            indexOfContent(*store, QStringLiteral("Schaut mal, mein erster Latte-Art-Versuch 😅"));
        list.scrollToRow(index);
        const QString url = store->messages().at(index).attachments->at(0).url;
        // The picture's frame is kept before the picture arrives.
        QCOMPARE(list.partRect(index, RowHit::Kind::image).size(), QSizeF(380, 260));
        click(list, list.partRect(index, RowHit::Kind::image));
        // The lightbox gets the attachment's URL exactly as stored on the message.
        QCOMPARE(store->lightboxUrl(), std::optional<QString>(url));
    }

    // A relative path is joined to the API base. An absolute https address is kept as it is. A
    // server base that is not a web address, or a local file URL, gives no open button, which is
    // written here as an empty string.
    void openOnlyOpensWebAddresses_data()
    {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opens");
        QTest::newRow("server path") << "http://127.0.0.1:9"
                                     << "/files/plan.pdf"
                                     << "http://127.0.0.1:9/files/plan.pdf";
        QTest::newRow("absolute https") << "http://127.0.0.1:9"
                                        << "https://cdn.example.org/plan.pdf"
                                        << "https://cdn.example.org/plan.pdf";
        QTest::newRow("share on a non-web server") << "smb://nas.local"
                                                   << "/share/plan.pdf"
                                                   << "";
        QTest::newRow("local file") << "http://127.0.0.1:9"
                                    << "file:///etc/passwd"
                                    << "";
    }

    void openOnlyOpensWebAddresses()
    {
        QFETCH(QString, apiBase);
        QFETCH(QString, url);
        QFETCH(QString, opens);
        ViewFixture f;
        // The store is built directly for this API base instead of the online demo store, and it
        // is filled with one file message.
        auto store = f.makeStoreFor({apiBase, QString()}, 2000);
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        store->setMessages({fileMessage(url)});
        UrlRecorder recorder;
        // Handlers for all four schemes catch any open, even of an smb or file URL, so it is
        // recorded instead of reaching the desktop.
        for (const char* scheme : {"http", "https", "smb", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
        // A list on its own, 640 by 400 and shown, is enough to lay out and hit-test the single
        // row.
        ListPtr list(new MessageListView(*store));
        applyWidgetTheme(list.get(), store->theme());
        list->resize(640, 400);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        const QRectF button = list->partRect(0, RowHit::Kind::openButton);
        // The open button exists exactly when an address is expected to be opened.
        QCOMPARE(button.isEmpty(), opens.isEmpty());
        if (!opens.isEmpty()) {
            click(*list, button);
            // Exactly one URL is opened, and it is the resolved one.
            QCOMPARE(recorder.opened, QList<QUrl>{QUrl(opens)});
        }
        // The recorder lives on the stack, so its handlers are removed before it is destroyed.
        for (const char* scheme : {"http", "https", "smb", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    void droppedFilesAreUploaded()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        QWidget* target = view->list()->viewport();
        QTemporaryDir dir;
        QList<QUrl> urls;
        // Three real files, each with a few bytes of content, are dropped, so the upload has
        // something to read.
        for (const char* name : {"a.txt", "b.png", "c.pdf"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("inhalt");
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        QMimeData files;
        files.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // The drag has to be accepted on entry, or no drop would follow on a real desktop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Each dropped file becomes one pending attachment and one POST to the upload path.
        QVERIFY(waitUntil([&] { return store->pendingAttachments().size() == 3; }));
        QCOMPARE(f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/upload")).size(), 3);

        // A web address is no file: nothing is uploaded, and the drop is still taken.
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/bild.png"))});
        QDragEnterEvent enterAgain(QPoint(100, 100), Qt::CopyAction, &web, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enterAgain);
        QDropEvent other(QPointF(100, 100), Qt::CopyAction, &web, Qt::LeftButton, {});
        QApplication::sendEvent(target, &other);
        // A web URL is not a local file: the drop is taken, but after 100 ms the upload count must
        // still be 3.
        QVERIFY(other.isAccepted());
        QTest::qWait(100);
        QCOMPARE(f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/upload")).size(), 3);
    }

    void selectedTextIsCopied()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, rezepte);
        auto view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        waitForScrollToSettle(list);
        const QString content = store->messages().at(0).content;
        list.scrollToRow(0);
        // The drag starts 1 px inside the text's left edge and ends at half its width, both 4 px
        // below its top, so it stays on the first line.
        const QRectF text = list.partRect(0, RowHit::Kind::text);
        QVERIFY(!text.isEmpty());
        const QPoint from = QPointF(text.left() + 1, text.top() + 4).toPoint();
        const QPoint to = QPointF(text.left() + text.width() / 2, text.top() + 4).toPoint();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
        // The move event reports the left button as held, so the list treats it as a drag that
        // extends the selection.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), list.viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &move);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
        const QString selected = list.selectedText();
        // The selection must be more than three characters long, shorter than the whole text, and
        // a start of that text.
        QVERIFY(selected.size() > 3);
        QVERIFY(selected.size() < content.size());
        QVERIFY(content.startsWith(selected));
        // The standard copy shortcut puts exactly the selected part on the clipboard.
        QTest::keySequence(&list, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }
};

// Creates the application and runs every private slot as a test. Each slot ending in _data feeds
// rows to the test of the same name.
QTEST_MAIN(tst_Stream)
#include "tst_stream.moc"
