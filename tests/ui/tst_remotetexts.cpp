// Texts that come from the server or from files, as the conversation and community views show them: they
// never widen a column, tooltips show them as written, initials never cut a character, and a long text in the
// composer stays whole.
#include "SignedInFixture.h"
#include "StreamTestKit.h"
#include "ui/community/DiscoverServerCard.h"
#include "ui/community/FriendsHubView.h"
#include "ui/conversation/AttachmentChipItem.h"
#include "ui/conversation/ChatHeaderView.h"
#include "ui/conversation/VoiceParticipantTile.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/TintedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolTip>

using namespace zorvik::test;

namespace {

// Wider than any stage the window offers is what the texts below would ask for if they were not cut.
constexpr int widestColumn = 420;

// A run of 300 copies of one letter, far wider than widestColumn in any font the themes use, so
// any view that sized itself to the text would fail the width checks.
QString longName(QChar letter)
{
    return QString(300, letter);
}

// The server renamed the channel.
void renameChannel(ZorvikStore& store, const QString& channelId, const QString& name)
{
    // Changes the name of every channel with that id in every server through editServers, so the
    // views see it the way they would see a server update.
    store.editServers([&](QList<ZorvikServer>& servers) {
        for (ZorvikServer& server : servers) {
            for (ZorvikChannel& channel : server.channels) {
                if (channel.id == channelId)
                    channel.name = name;
            }
        }
    });
}

// A message in allgemein whose author's display name is the only varying part. It is used as the
// reply target, so the composer's banner shows that name.
ZorvikMessage messageBy(const QString& displayName)
{
    ZorvikMessage m;
    m.id = QStringLiteral("m_lang");
    m.channel_id = allgemein;
    m.author.id = QStringLiteral("u_lang");
    m.author.username = QStringLiteral("lang");
    m.author.display_name = displayName;
    m.content = QStringLiteral("Hallo");
    return m;
}

// What a tooltip shows: Qt draws it as rich text when it looks like markup, else as it is.
QString shownToolTip(const QString& tip)
{
    // Mirrors Qt's own choice between rich and plain text. For example, if a chip put
    // "<b>fett</b>.png" into its tooltip unescaped, this would give "fett.png" and the comparison
    // with the written name would fail.
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

} // namespace

class tst_RemoteTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void longServerTextsDoNotWidenTheStream_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("channel name") << QStringLiteral("channel");
        QTest::newRow("40 people typing") << QStringLiteral("typing");
        QTest::newRow("reply to a long name") << QStringLiteral("reply");
    }

    void longServerTextsDoNotWidenTheStream()
    {
        QFETCH(QString, kind);
        ViewFixture f;
        // An online store with allgemein open and the stream shown at 600 by 700 pixels, narrower
        // than the long texts below.
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store, QSize(600, 700));
        QVERIFY(view);
        QLabel* label = nullptr;
        QString whole;
        if (kind == QLatin1String("channel")) {
            whole = longName(u'k');
            renameChannel(*store, allgemein, whole);
            // The header's title keeps the whole 300-letter name; cutting happens only when it is
            // drawn.
            QCOMPARE(view->header()->titleText(), whole);
            // Searches the header's labels for the one that holds the whole name; if none does,
            // the label stays null and the visibility check below fails.
            for (QLabel* candidate : view->header()->findChildren<QLabel*>()) {
                if (candidate->text() == whole)
                    label = candidate;
            }
        } else if (kind == QLatin1String("typing")) {
            TypingUserMap typing;
            for (int i = 0; i < 40; ++i)
                typing.insert(QStringLiteral("u%1").arg(i), QStringLiteral("Person Nummer %1").arg(i));
            store->setTypingUsers(typing);
            label = view->composer()->typingLine();
            // The expected text comes from the same function the composer uses, so the test checks
            // layout and not wording.
            whole = ComposerZoneView::typingText(typing);
        } else {
            store->setReplyTarget(messageBy(longName(u'r')));
            label = view->composer()->bannerText();
            whole = QStringLiteral("Antwort an ") + longName(u'r');
        }
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), whole);
        // The minimum widths of the view, header and composer must stay under 420, or a long text
        // would force the window's columns wider.
        QVERIFY(view->minimumSizeHint().width() < widestColumn);
        QVERIFY(view->header()->minimumSizeHint().width() < widestColumn);
        QVERIFY(view->composer()->minimumSizeHint().width() < widestColumn);
        // Within the stream's width: the channel name on one line, cut with "…"; the composer's lines wrap
        // and show every name.
        QCOMPARE(view->width(), 600);
        QVERIFY(label->width() <= view->width());
        auto* shown = qobject_cast<ElidedLabel*>(label);
        QVERIFY(shown);
        // Counts the lines ElidedLabel would draw at the label's current content width.
        const qsizetype lines = shown->visibleLines(label->contentsRect().width()).size();
        if (kind == QLatin1String("channel")) {
            QVERIFY(shown->isElided());
            QCOMPARE(lines, 1);
        } else {
            QVERIFY(!shown->isElided());
            QVERIFY(lines > 1);
            // QTRY_VERIFY retries because the label's height can follow the wrapped line count
            // only after a later layout pass. Each of the lines needs a full line spacing, for
            // example five lines need five times lineSpacing.
            QTRY_VERIFY(label->height() >= lines * label->fontMetrics().lineSpacing());
        }
    }

    // Adds one row per screenshot theme, read back through the "theme" column.
    void wideTextsScreenshots_data() { addScreenshotThemes(); }

    void wideTextsScreenshots()
    {
        QFETCH(ZorvikTheme, theme);
        ViewFixture f;
        auto store = onlineStore(f);
        store->setTheme(theme);
        openChannel(*store, allgemein);
        renameChannel(*store, allgemein, QStringLiteral("Ein sehr langer Kanalname ") + longName(u'k'));
        TypingUserMap typing;
        for (int i = 0; i < 40; ++i)
            typing.insert(QStringLiteral("u%1").arg(i), QStringLiteral("Person %1").arg(i));
        store->setTypingUsers(typing);
        store->setReplyTarget(messageBy(QStringLiteral("Jemand mit langem Namen ") + longName(u'r')));
        // A file name that looks like markup, so the tooltip screenshot shows how such a name is
        // drawn.
        store->setPendingAttachments({ZorvikAttachment{.id = QStringLiteral("a1"),
                                                       .url = QStringLiteral("/uploads/a1"),
                                                       .name = QStringLiteral("<b>fett</b>.png")}});
        auto view = showStream(*store, QSize(600, 700));
        QVERIFY(view);
        // Waits until the list has stopped scrolling and loaded its pictures, so the screenshot
        // does not catch a frame in motion.
        QVERIFY(waitUntil(
            [&] { return !view->list()->isScrollAnimating() && !view->list()->picturesLoading(); }));
        saveScreenshot(*view, QStringLiteral("stream-wide-texts-") + theme.rawValue());

        // The chip's tooltip, as hovering its name shows it.
        const auto chips = view->composer()->chipStrip()->findChildren<AttachmentChipItem*>();
        QCOMPARE(chips.size(), 1);
        // Shows the tooltip of each chip label that has one, at a point just inside the label, as
        // a hover would.
        for (QLabel* name : chips.first()->findChildren<QLabel*>()) {
            if (!name->toolTip().isEmpty())
                QToolTip::showText(name->mapToGlobal(QPoint(4, 4)), name->toolTip(), name);
        }
        QWidget* tip = nullptr;
        // Looks for Qt's tooltip window among the top-level widgets by its object name, and keeps
        // the last visible one found.
        QVERIFY(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                    tip = w;
            }
            return tip != nullptr;
        }));
        saveScreenshot(*tip, QStringLiteral("chip-tooltip-") + theme.rawValue());
        // Hides the tooltip so it is not left open for the next theme's row.
        QToolTip::hideText();
    }

    void chipToolTipShowsTheNameAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bold markup") << QStringLiteral("<b>fett</b>.png");
        // An image tag would, if rendered as rich text, draw nothing and leave only "bild.png".
        QTest::newRow("picture tag") << QStringLiteral("<img src=\"x\">bild.png");
        // An entity must appear as typed, "&amp;", not as the single "&" that rich text would turn
        // it into.
        QTest::newRow("entity") << QStringLiteral("a &amp; b.txt");
        QTest::newRow("plain") << QStringLiteral("rezept.pdf");
    }

    void chipToolTipShowsTheNameAsWritten()
    {
        QFETCH(QString, name);
        AttachmentChipItem chip(
            ZorvikAttachment{.id = QStringLiteral("a1"), .url = QStringLiteral("/uploads/a1"), .name = name});
        QLabel* label = nullptr;
        for (QLabel* candidate : chip.findChildren<QLabel*>()) {
            if (!candidate->toolTip().isEmpty())
                label = candidate;
        }
        QVERIFY(label);
        // The tooltip must read back as exactly the file name, whether the chip escaped it or set
        // it as plain text.
        QCOMPARE(shownToolTip(label->toolTip()), name);
    }

    void initialsKeepWholeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // Initials are the first two user-visible characters, upper-cased. The emoji is a
        // surrogate pair, so cutting at two UTF-16 units would split it; the expected "A😀" keeps
        // it whole.
        QTest::newRow("emoji after a letter") << QStringLiteral("a😀x") << QStringLiteral("A😀");
        QTest::newRow("emoji first") << QStringLiteral("😀😀😀") << QStringLiteral("😀😀");
        // "e" plus a combining acute is one character: the initials keep the mark with the E and
        // take L as the second.
        QTest::newRow("combining accent")
            << QStringLiteral("e\u0301lan") << QStringLiteral("E\u0301L"); // "élan" with a combining mark
        // The family emoji joins several emoji with zero-width joiners; it counts as one
        // character, so X is the second initial.
        QTest::newRow("family emoji")
            << QStringLiteral("👨‍👩‍👧xy") << QStringLiteral("👨‍👩‍👧X");
        // A one-character name gives a one-character result, without padding.
        QTest::newRow("one character") << QStringLiteral("z") << QStringLiteral("Z");
    }

    void initialsKeepWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        ZorvikVoiceParticipant participant;
        participant.user_id = QStringLiteral("u1");
        participant.display_name = name;
        // The voice tile's initials and the discover card's monogram are held to the same rule
        // with the same names.
        QCOMPARE(VoiceParticipantTile(participant).initials(), initials);

        SignedInFixture f;
        ZorvikDiscoverServer entry;
        entry.id = QStringLiteral("s1");
        entry.name = name;
        QCOMPARE(DiscoverServerCard(*f.store, entry).monogram(), initials);
    }

    void initialsScreenshots_data() { addScreenshotThemes(); }

    void initialsScreenshots()
    {
        QFETCH(ZorvikTheme, theme);
        SignedInFixture f;
        f.store->setTheme(theme);
        QWidget stage;
        applyWidgetTheme(&stage, theme);
        stage.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&stage);
        ZorvikVoiceParticipant participant;
        participant.user_id = QStringLiteral("u1");
        participant.display_name = QStringLiteral("a😀 Emoji-Fan");
        row->addWidget(new VoiceParticipantTile(participant));
        ZorvikDiscoverServer entry;
        entry.id = QStringLiteral("s1");
        entry.name = QStringLiteral("é😀 Runde");
        entry.member_count = 3;
        row->addWidget(new DiscoverServerCard(*f.store, entry));
        stage.resize(560, 220);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        saveScreenshot(stage, QStringLiteral("initials-") + theme.rawValue());
    }

    void friendRequestFieldTrimsAsTheSheets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Fields holding only no-break, narrow, thin, tab or ordinary spaces leave the send button
        // disabled, so the check trims these as well as ASCII blanks.
        QTest::newRow("no-break spaces") << QStringLiteral("\u00A0\u00A0") << false;
        QTest::newRow("narrow and thin spaces") << QStringLiteral("\u202F\u2009\t ") << false;
        // A name wrapped in no-break spaces enables sending.
        QTest::newRow("name in no-break spaces") << QStringLiteral("\u00A0lukas\u00A0") << true;
    }

    void friendRequestFieldTrimsAsTheSheets()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        SignedInFixture f;
        FriendsHubView hub(*f.store);
        hub.show();
        // The text comes in through the clipboard and paste, the same path a user takes.
        QApplication::clipboard()->setText(text);
        hub.addField()->setFocus();
        hub.addField()->paste();
        // The field keeps the pasted text as it is; trimming applies only to deciding whether the
        // send button is enabled.
        QCOMPARE(hub.addField()->text(), text);
        QCOMPARE(hub.sendButton()->isEnabled(), enabled);
    }

    void composerKeepsLongTextsWhole_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::newRow("pasted") << true;
        QTest::newRow("edited message") << false;
    }

    void composerKeepsLongTextsWhole()
    {
        QFETCH(bool, pasted);
        ViewFixture f;
        auto store = f.makeStore();
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        QLineEdit* field = view->composer()->field();
        QString text;
        // Appends numbered lines until the text reaches at least 40,000 characters.
        for (int i = 0; text.size() < 40'000; ++i)
            text += QStringLiteral("Zeile %1 eines langen Textes. ").arg(i);
        if (pasted) {
            QApplication::clipboard()->setText(text);
            field->setFocus();
            field->paste();
        } else {
            // The context menu's "Bearbeiten" fills the composer from the store.
            store->setComposerText(text);
        }
        // QLineEdit's default maxLength is 32767, which is below the text's length, so both checks
        // pass only if the composer's field accepts more than that.
        QCOMPARE(field->text(), text);
        QCOMPARE(store->composerText(), text);
        // The next key adds to the whole text instead of writing a cut one back.
        field->setFocus();
        // Moves the cursor to the end without selecting, so the typed X is appended rather than
        // replacing a selection.
        field->end(false);
        QTest::keyClick(field, Qt::Key_X);
        // The store must hold the whole text plus the new character, so an edit never writes a
        // shortened copy back to the store.
        QCOMPARE(store->composerText(), text + u'x');
    }
};

QTEST_MAIN(tst_RemoteTexts)
#include "tst_remotetexts.moc"
