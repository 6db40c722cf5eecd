// The composer's text as assistive technology changes it: on-screen keyboards, dictation and screen
// readers set the field through the accessibility interface, and Return sends what the field shows.
#include "StreamTestKit.h"

#include <QAccessible>
#include <QLineEdit>

using namespace zorvik::test;

namespace {

// The text every assistive route puts into the field.
const QString dictated = QStringLiteral("Diktierter Text");

// Puts `text` into the field the way an assistive technology does it.
void putInAsAssistiveTechnology(QLineEdit* field, const QString& way, const QString& text)
{
    // Three routes. "value" sets the Value text, "replace" replaces the whole current length, and
    // any other way deletes that length and inserts at 0. The length is read before any change, so
    // each route covers the entire old text.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(field);
    QVERIFY(access);
    QAccessibleEditableTextInterface* editable = access->editableTextInterface();
    QVERIFY(editable);
    const int length = int(field->text().size());
    if (way == u"value") {
        access->setText(QAccessible::Value, text);
    } else if (way == u"replace") {
        editable->replaceText(0, length, text);
    } else {
        editable->deleteText(0, length);
        editable->insertText(0, text);
    }
}

} // namespace

class tst_ComposerAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void returnSendsWhatAssistiveTechnologyPutIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("editing");
        // Two modes times three ways give six rows, tagged like "edit, replace".
        for (const bool editing : {false, true}) {
            const char* what = editing ? "edit" : "new message";
            for (const char* way : {"value", "replace", "delete and insert"})
                QTest::addRow("%s, %s", what, way) << QString::fromLatin1(way) << editing;
        }
    }
    void returnSendsWhatAssistiveTechnologyPutIn()
    {
        QFETCH(QString, way);
        QFETCH(bool, editing);
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        QLineEdit* field = view->composer()->field();

        // "welt" is typed first so every way has existing text to replace. In the edit rows,
        // Return sends it, and the resulting own message becomes the edit target.
        QTest::keyClicks(field, QStringLiteral("welt"));
        QString editedId;
        if (editing) {
            // An own message under edit, its old text in the field, as "Bearbeiten" leaves it.
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(waitUntil([&] { return indexOfContent(*store, QStringLiteral("welt")) >= 0; }));
            const ZorvikMessage own = store->messages().at(indexOfContent(*store, QStringLiteral("welt")));
            editedId = own.id;
            store->setEditingTarget(own);
            store->setComposerText(own.content);
            QCOMPARE(field->text(), QStringLiteral("welt"));
        }
        // Counted after the optional send, so edit rows expect the same count and new-message rows
        // expect one more.
        const qsizetype before = store->messages().size();

        putInAsAssistiveTechnology(field, way, dictated);
        QCOMPARE(field->text(), dictated);
        QCOMPARE(store->composerText(), dictated);
        QTest::keyClick(field, Qt::Key_Return);

        // An edit must change the content of the message with editedId without adding a message; a
        // new message must be appended last. Both cases must leave the field empty.
        if (editing) {
            QVERIFY(waitUntil([&] {
                const qsizetype at = indexOfContent(*store, dictated);
                return at >= 0 && store->messages().at(at).id == editedId;
            }));
            QCOMPARE(store->messages().size(), before);
        } else {
            QVERIFY(waitUntil([&] { return store->messages().size() == before + 1; }));
            QCOMPARE(store->messages().constLast().content, dictated);
        }
        QCOMPARE(field->text(), QString());
    }

    void theStoresEchoLeavesTheCursorWhereItIs()
    {
        ViewFixture f;
        auto store = f.makeStore();
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        QLineEdit* field = view->composer()->field();
        // Typing "Hallo Welt", moving the cursor to 5 and typing ", liebe" gives "Hallo, liebe
        // Welt". After the store's copy returns to the field, the cursor must be at 5 + 7 = 12,
        // not at the end, which is 17.
        QTest::keyClicks(field, QStringLiteral("Hallo Welt"));
        field->setCursorPosition(5);
        QTest::keyClicks(field, QStringLiteral(", liebe"));
        QCOMPARE(field->text(), QStringLiteral("Hallo, liebe Welt"));
        QCOMPARE(store->composerText(), field->text());
        QCOMPARE(field->cursorPosition(), 12);
    }
};

QTEST_MAIN(tst_ComposerAccess)
#include "tst_composeraccess.moc"
