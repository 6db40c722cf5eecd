// A message row's layout with texts of any size: line breaks, long texts laid out where they are seen,
// remote texts that can only draw as much as fits, and pictures that are never enlarged.
#include "StreamTestKit.h"
#include "ui/conversation/MessageRowNativeView.h"

#include <QApplication>
#include <QClipboard>
#include <QTextLine>
#include <QtMath>

using namespace zorvik::test;
using namespace Qt::StringLiterals;

namespace {

const QString apiBase = QStringLiteral("http://127.0.0.1:9");
// Every text that is cut short must contain this character.
const QChar ellipsis(0x2026);

// Builds a message in the "allgemein" channel with a fixed author and creation time; only the
// content and the id vary.
ZorvikMessage message(const QString& content, const QString& id = QStringLiteral("m-1"))
{
    ZorvikMessage m;
    m.id = id;
    m.channel_id = allgemein;
    m.author.id = QStringLiteral("u_x");
    m.author.username = QStringLiteral("xaver");
    m.author.display_name = QStringLiteral("Xaver");
    m.created_at = 1'700'000'000'000;
    m.content = content;
    return m;
}

// Appends the piece until the text is at least the requested length, then cuts it to exactly that
// length. For example, "a\n" cut to 100,000 characters gives 50,000 short lines.
QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QString longText()
{
    // 100,000 characters of prose with ordinary spaces, so it wraps at word boundaries.
    return repeated(QStringLiteral("Kaffee und Kuchen am Nachmittag, dann ein Spaziergang. "), 100'000);
}

ZorvikAttachment attachment(const QString& name, const QString& url, const QString& kind)
{
    ZorvikAttachment a;
    a.id = name;
    a.name = name;
    a.url = url;
    a.kind = kind;
    return a;
}

ZorvikPoll poll(const QString& question, const QString& option)
{
    // A poll with a single option, index 0, holding one vote.
    ZorvikPoll p;
    p.question = question;
    ZorvikPollOption o;
    o.index = 0;
    o.text = option;
    o.votes = 1;
    p.options = {o};
    return p;
}

ZorvikReaction reaction(const QString& emoji)
{
    ZorvikReaction r;
    r.emoji = emoji;
    r.count = 2;
    return r;
}

// Shows a themed message list at the given size, 671 × 800 by default. Returns null if the window
// is never exposed; callers QVERIFY the result.
ListPtr showList(ZorvikStore& store, QSize size = QSize(671, 800))
{
    ListPtr list(new MessageListView(store));
    applyWidgetTheme(list.get(), store.theme());
    list->resize(size);
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()))
        return nullptr;
    return list;
}

std::unique_ptr<ZorvikStore> storeWith(ViewFixture& f, const QList<ZorvikMessage>& messages)
{
    // The active server and channel are set before the messages, so the messages belong to the
    // channel the list shows.
    auto store = f.makeStore(2000);
    store->setActiveServerId(kaffeeklatsch);
    store->setActiveChannelId(allgemein);
    store->setMessages(messages);
    return store;
}

// The bounding box of the pixels of exactly that colour.
QRect extentOf(const QImage& image, const QColor& color)
{
    // Starts as an empty rectangle and unites a 1 × 1 rectangle for each matching pixel. The
    // result stays empty if the colour is absent.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

// Registered so these types can be used as QTest data columns.
Q_DECLARE_METATYPE(ZorvikMessage)
Q_DECLARE_METATYPE(RowHit::Kind)

class tst_RowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineBreaksStartNewLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one break") << QStringLiteral("erste Zeile\nzweite Zeile") << 2;
        // A CR LF pair counts as one break. A trailing break and the paragraph separator U+2029
        // each start a new, possibly empty, line.
        QTest::newRow("carriage return and line feed") << QStringLiteral("erste Zeile\r\nzweite Zeile") << 2;
        QTest::newRow("empty line between") << QStringLiteral("oben\n\nunten") << 3;
        QTest::newRow("break at the end") << QStringLiteral("Zeile\n") << 2;
        QTest::newRow("paragraph separator") << QStringLiteral("erste Zeile\u2029zweite Zeile") << 2;
    }

    void lineBreaksStartNewLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        ZorvikMessage m = message(text);
        m.poll = poll(text, QStringLiteral("Ja"));
        MessageRowNativeView row(m, apiBase);
        const RowLayout& layout = row.layout(600);
        QCOMPARE(layout.text->lineCount(), lines);
        // The poll question is laid out by the same rules as the message text.
        QCOMPARE(layout.pollQuestion->lineCount(), lines);
    }

    void aSelectionAcrossLinesCopiesTheLineBreak()
    {
        ViewFixture f;
        const QString text = QStringLiteral("erste Zeile\nzweite Zeile");
        auto store = storeWith(f, {message(text)});
        ListPtr list = showList(*store, QSize(640, 400));
        QVERIFY(list);
        const QRectF shown = list->partRect(0, RowHit::Kind::text);
        QVERIFY(!shown.isEmpty());
        // From the start of the first line to the start of the second.
        const QPoint from = QPointF(shown.left() + 1, shown.top() + shown.height() / 4).toPoint();
        const QPoint to = QPointF(shown.left() + 1, shown.top() + shown.height() * 3 / 4).toPoint();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        // Sent directly with the left button held in the event's button state, so the viewport
        // sees a drag between the press and the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), list->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
        // The drag ends at the start of the second line, so the selection holds the first line and
        // its newline, but nothing of the second line.
        QCOMPARE(list->selectedText(), QStringLiteral("erste Zeile\n"));
        QTest::keySequence(list.get(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("erste Zeile\n"));
    }

    void longTextsAreLaidOutWhereTheyAreSeen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("100,000 characters") << longText();
        QTest::newRow("a word of 20,000 characters") << QString(20'000, u'x');
        QTest::newRow("50,000 short lines") << repeated(QStringLiteral("a\n"), 100'000);
        QString emoji;
        for (int i = 0; i < 20'000; ++i)
            emoji += QStringLiteral("😀");
        QTest::newRow("20,000 emoji") << emoji;
    }

    void longTextsAreLaidOutWhereTheyAreSeen()
    {
        QFETCH(QString, text);
        MessageRowNativeView row(message(text), apiBase);
        const RowLayout& layout = row.layout(600);
        // A screenful is at most a few blocks of text; the rest waits until it is seen.
        QVERIFY(!layout.text->complete());
        QVERIFY2(layout.text->lineCount() <= 100, qPrintable(QString::number(layout.text->lineCount())));
        const int height = layout.height;
        // Reveals an 800 px band starting halfway down the row. The line count may grow, but must
        // stay bounded.
        row.revealText(600, height / 2, height / 2 + 800);
        QVERIFY2(layout.text->lineCount() <= 300, qPrintable(QString::number(layout.text->lineCount())));
        // Every part of the text is reached: revealed to the end, the last position is where the text ends.
        row.revealText(600, 0, 1e9);
        QVERIFY(layout.text->complete());
        // With every block laid out, a point far to the right on the last line maps to the text's
        // end position.
        QCOMPARE(layout.text->cursorAt(QPointF(1e6, layout.text->height() - 1)), int(text.size()));
        // The row's height is the text rectangle's bottom plus 3, rounded up.
        QCOMPARE(layout.height, qCeil(layout.textRect.bottom() + 3));
    }

    void aLongParagraphRunsOnAcrossItsPieces_data()
    {
        QTest::addColumn<bool>("fromTheEnd");
        QTest::newRow("read from the top") << false;
        QTest::newRow("read from the end") << true;
    }

    void aLongParagraphRunsOnAcrossItsPieces()
    {
        QFETCH(bool, fromTheEnd);
        // Words of uneven length, so that where lines end does not repeat.
        const QStringList words = {u"Kaffee"_qs,      u"und"_qs,  u"Kuchen"_qs, u"am"_qs,
                                   u"Nachmittag,"_qs, u"dann"_qs, u"ein"_qs,    u"ausgedehnter"_qs,
                                   u"Spaziergang"_qs, u"im"_qs,   u"Park."_qs};
        QString paragraph;
        // A fixed multiply-and-add sequence picks words through (n >> 16) % 11. The paragraph is
        // therefore the same on every run, yet its line ends do not repeat, and it grows to close
        // to three block lengths.
        for (quint32 n = 1; paragraph.size() < 3 * RowText::blockLength - 100; n = n * 1103515245u + 12345u)
            paragraph += words.at((n >> 16) % words.size()) + u' ';
        const QFont font = QApplication::font();
        RowText text(paragraph, font, 500);
        QVERIFY(text.blockCount() >= 3);
        if (fromTheEnd)
            text.reveal(text.height() - 10, text.height());
        text.reveal(0, 1e9);
        QVERIFY(text.complete());
        // The same lines as the paragraph laid out in one piece: no line ends early where a piece ends.
        QTextLayout whole(paragraph, font);
        // Reference layout of the whole paragraph in one piece, at the same width of 500.
        RowText::layOutLines(whole, 500);
        QCOMPARE(text.lineCount(), whole.lineCount());
        for (int i = 0; i < whole.lineCount(); ++i) {
            const QTextLine line = whole.lineAt(i);
            // Each reference line's vertical middle must map to that line's start position in the
            // block-wise layout. If a line ended early at a block boundary, every later start
            // would shift.
            QCOMPARE(text.cursorAt(QPointF(0, line.y() + line.height() / 2)), line.textStart());
        }
        QCOMPARE(text.cursorAt(QPointF(1e6, text.height() - 1)), int(paragraph.size()));
    }

    void remoteTextsDrawOnlyWhatFits_data()
    {
        QTest::addColumn<ZorvikMessage>("msg");
        QTest::addColumn<QString>("part");
        const QString endless = repeated(QStringLiteral("Bohne "), 5'000);
        ZorvikMessage name = message(QStringLiteral("Hallo"));
        name.author.display_name = endless;
        QTest::newRow("display name") << name << "name";
        ZorvikMessage role = message(QStringLiteral("Hallo"));
        role.author.platform_role = endless;
        QTest::newRow("role badge") << role << "badge";
        ZorvikMessage reply = message(QStringLiteral("Hallo"));
        // The reply reference starts empty and then gets an endless author name and a long quote.
        // The same message feeds two rows that check different parts.
        reply.reply_to = ZorvikReplyRef{};
        reply.reply_to->author_name = endless;
        reply.reply_to->content = longText();
        QTest::newRow("reply author") << reply << "replyAuthor";
        QTest::newRow("quoted text") << reply << "replyContent";
        ZorvikMessage file = message(QString());
        file.attachments = QList<ZorvikAttachment>{
            attachment(endless + QStringLiteral(".pdf"), QStringLiteral("/f/a.pdf"), "file")};
        QTest::newRow("file name") << file << "fileName";
        ZorvikMessage option = message(QString());
        option.poll = poll(QStringLiteral("Frage?"), endless);
        QTest::newRow("poll option") << option << "pollOption";
        QString emoji;
        // 750 emoji are 1,500 UTF-16 units, as the row's name says.
        for (int i = 0; i < 750; ++i)
            emoji += QStringLiteral("😀");
        ZorvikMessage chip = message(QStringLiteral("Hallo"));
        chip.reactions = QList<ZorvikReaction>{reaction(emoji)};
        QTest::newRow("reaction of 1,500 characters") << chip << "chip";
    }

    void remoteTextsDrawOnlyWhatFits()
    {
        QFETCH(ZorvikMessage, msg);
        QFETCH(QString, part);
        MessageRowNativeView row(msg, apiBase);
        const RowLayout& l = row.layout(600);
        // The width available to a row's parts, once the content's left inset is subtracted from
        // 600.
        const qreal contentWidth = 600 - MessageRowNativeView::contentLeft;
        QString text;
        QRectF box;
        if (part == u"name") {
            text = l.nameText;
            box = l.name;
        } else if (part == u"badge") {
            text = l.badgeText;
            box = l.badge;
        } else if (part == u"replyAuthor") {
            text = l.replyAuthorText;
            box = l.replyAuthor;
        } else if (part == u"replyContent") {
            text = l.replyContentText;
            box = l.replyContent;
        } else if (part == u"fileName") {
            text = l.attachments.at(0).nameText;
            box = l.attachments.at(0).box;
        } else if (part == u"pollOption") {
            text = l.pollOptions.at(0).textElided;
            box = l.pollOptions.at(0).text;
        } else {
            text = l.chips.at(0).emojiShown;
            box = l.chips.at(0).rect;
            // A chip stays chip-sized, and a click still sends the reaction as stored.
            QVERIFY2(box.width() <= 120, qPrintable(QString::number(box.width())));
            // The shortened text is only for display; the chip keeps the stored emoji for sending.
            QCOMPARE(l.chips.at(0).emojiText, msg.reactions->at(0).emoji);
        }
        QVERIFY(text.contains(ellipsis));
        QVERIFY2(box.width() <= contentWidth, qPrintable(QString::number(box.width())));
        // Elided texts must stay short as well as narrow: fewer than 400 characters, out of
        // several thousand.
        QVERIFY2(text.size() < 400, qPrintable(QString::number(text.size())));
    }

    void aLongPollQuestionEndsInAnEllipsis()
    {
        ZorvikMessage m = message(QString());
        m.poll = poll(repeated(QStringLiteral("Welcher Kuchen "), 5'000), QStringLiteral("Käse"));
        MessageRowNativeView row(m, apiBase);
        const RowLayout& l = row.layout(600);
        // A 5,000-character question is capped at 10 lines, ending in an ellipsis, which keeps the
        // poll card under 300 px tall.
        QCOMPARE(l.pollQuestion->lineCount(), 10);
        QVERIFY(l.pollQuestion->text().endsWith(ellipsis));
        QVERIFY(l.pollCard.height() < 300);
    }

    void scrollingThroughALongMessageMovesItsTextEvenly()
    {
        ViewFixture f;
        auto store =
            storeWith(f, {message(QStringLiteral("davor"), u"m-0"_qs), message(longText(), u"m-1"_qs),
                          message(QStringLiteral("danach"), u"m-2"_qs)});
        ListPtr list = showList(*store);
        QVERIFY(list);
        // Waits for the list's initial scroll to the newest message to finish.
        QVERIFY(waitUntil([&] { return !list->isScrollAnimating(); }));
        const int band = 600;
        // Upwards from the newest message: the text that was on screen moves by the scrolled distance, also
        // where the blocks above it are laid out only as they come into view.
        QImage before = list->viewport()->grab().toImage();
        int uneven = 0;
        for (int step = 0; step < 1000 && list->scrollPosition() > 0; ++step) {
            // Moving the position up by 60 shifts the content down by 60. The band that started at
            // y = 100 must therefore reappear unchanged at y = 160.
            list->scrollToPosition(list->scrollPosition() - 60);
            const QImage after = list->viewport()->grab().toImage();
            // The last step can be shorter than 60 when it reaches the top, so it is not compared.
            // The step cap bounds the loop.
            if (list->scrollPosition() > 0 &&
                before.copy(0, 100, before.width(), band) != after.copy(0, 160, after.width(), band))
                ++uneven;
            before = after;
        }
        QCOMPARE(uneven, 0);
        QCOMPARE(list->scrollPosition(), 0);
    }

    void aLongLastMessageEndsAtTheBottom()
    {
        ViewFixture f;
        auto store = storeWith(f, {});
        ListPtr list = showList(*store);
        QVERIFY(list);
        // The messages arrive after the list is shown, as they would on a live update.
        store->setMessages({message(QStringLiteral("davor"), u"m-0"_qs), message(longText(), u"m-1"_qs)});
        QVERIFY(waitUntil([&] { return !list->isScrollAnimating(); }));
        // bottom() + 1 is the row's exclusive bottom edge; the last row must end 16 px above the
        // viewport's bottom.
        QCOMPARE(list->rowRect(1).bottom() + 1, list->viewport()->height() - 16);
        // Painting may lay out more of the long text; the row must stay anchored at the bottom
        // afterwards.
        list->viewport()->repaint();
        QCOMPARE(list->rowRect(1).bottom() + 1, list->viewport()->height() - 16);
    }

    void partRectRefusesANegativePart_data()
    {
        QTest::addColumn<RowHit::Kind>("kind");
        QTest::newRow("picture") << RowHit::Kind::image;
        QTest::newRow("open button") << RowHit::Kind::openButton;
        QTest::newRow("poll option") << RowHit::Kind::pollOption;
        QTest::newRow("reaction") << RowHit::Kind::reaction;
    }

    void partRectRefusesANegativePart()
    {
        QFETCH(RowHit::Kind, kind);
        ViewFixture f;
        ZorvikMessage m = message(QStringLiteral("Alles dabei"));
        m.attachments = QList<ZorvikAttachment>{attachment(u"plan.pdf"_qs, u"/f/plan.pdf"_qs, u"file"_qs)};
        m.poll = poll(QStringLiteral("Frage?"), QStringLiteral("Ja"));
        m.reactions = QList<ZorvikReaction>{reaction(QStringLiteral("👍"))};
        auto store = storeWith(f, {m});
        ListPtr list = showList(*store);
        QVERIFY(list);
        // Both a small and a large negative index must yield an empty rectangle for every part
        // kind.
        QVERIFY(list->partRect(0, kind, -1).isEmpty());
        QVERIFY(list->partRect(0, kind, -1000).isEmpty());
    }

    void picturesAreNeverEnlarged_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("small") << QSize(96, 64) << QSize(96, 64);
        // Large pictures keep their 2:1 ratio when scaled down: 800 × 400 becomes 380 × 190. Small
        // ones keep their own size.
        QTest::newRow("large, scaled to fit") << QSize(800, 400) << QSize(380, 190);
    }

    void picturesAreNeverEnlarged()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        ViewFixture f;
        const QColor color(200, 40, 160);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(color);
        f.server.script(QStringLiteral("GET"), QStringLiteral("/uploads/bild.png"), pictureAnswer(image));
        ZorvikMessage m = message(QString());
        m.attachments =
            QList<ZorvikAttachment>{attachment(u"bild.png"_qs, u"/uploads/bild.png"_qs, u"image"_qs)};
        auto store = storeWith(f, {m});
        ListPtr list = showList(*store, QSize(640, 400));
        QVERIFY(list);
        // Waits until the picture has loaded, so that the grab shows it.
        QVERIFY(waitUntil([&] { return !list->picturesLoading(); }));
        const QRect frame = list->partRect(0, RowHit::Kind::image).toRect();
        const QRect painted = extentOf(list->viewport()->grab().toImage(), color);
        // The frame's outline covers the picture's outermost pixels.
        QVERIFY2(qAbs(painted.width() + 2 - shown.width()) <= 1,
                 qPrintable(QString::number(painted.width())));
        QVERIFY2(qAbs(painted.height() + 2 - shown.height()) <= 1,
                 qPrintable(QString::number(painted.height())));
        // The painted pixels must lie inside the part rectangle the list reports for the picture.
        QVERIFY(frame.contains(painted));
    }
};

QTEST_MAIN(tst_RowLayout)
#include "tst_rowlayout.moc"
