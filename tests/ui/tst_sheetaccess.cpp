// The sheets and the toast as a screen reader meets them: each sheet is a dialog named by its title
// that opens on its first control, only the control with the keyboard reports the focus, and a toast
// is announced as an alert and can be found, whether or not a sheet is open.
#include "ScreenReader.h"
#include "SheetRootFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/kit/PlainField.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/PictureLightbox.h"
#include "ui/shell/overlays/ToastCapsule.h"

#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace zorvik::test;
using namespace Qt::StringLiterals;

namespace {

using Setter = void (ZorvikStore::*)(bool);

// Every object under node that says it has the focus.
void collectFocused(QAccessibleInterface* node, QList<QAccessibleInterface*>& found, int depth = 0)
{
    if (!node || depth > 40 || node->state().invisible)
        return;
    if (node->state().focused)
        found.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectFocused(node->child(i), found, depth + 1);
}

QList<QAccessibleInterface*> focusedUnder(QObject* top)
{
    QList<QAccessibleInterface*> found;
    collectFocused(QAccessible::queryAccessibleInterface(top), found);
    return found;
}

QString describe(const QList<QAccessibleInterface*>& nodes)
{
    QStringList parts;
    for (QAccessibleInterface* node : nodes)
        parts.append(QString::fromLatin1(node->object()->metaObject()->className()) + u" '"_s +
                     node->text(QAccessible::Name) + u'\'');
    return parts.join(u", "_s);
}

// Whether a reader walking down from the application finds the object, with every step's parent
// listing the step at the index it reports.
bool reachable(QAccessibleInterface* node, const QObject* target, int depth = 0)
{
    if (!node || depth > 40 || node->state().invisible)
        return false;
    if (node->object() == target)
        return true;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child && node->indexOfChild(child) == i && reachable(child, target, depth + 1))
            return true;
    }
    return false;
}

// The demo workspace in a root view, with the sheets opened through the store.
struct Harness : SheetRootFixture
{
    QDialog* open(Setter setter, const QString& name)
    {
        ((*store).*setter)(true);
        auto* dialog = root->findChild<QDialog*>(name);
        if (!dialog || !waitUntil([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
            return nullptr;
        return dialog;
    }
};

} // namespace

Q_DECLARE_METATYPE(Setter)

class SheetAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetsAreNamedAndOpenOnTheirFirstControl_data()
    {
        QTest::addColumn<Setter>("open");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstControl");
        QTest::newRow("settings") << &ZorvikStore::setShowSettingsSheet << u"settingsSheet"_s
                                  << u"Einstellungen"_s << u"Anzeigename"_s;
        QTest::newRow("server") << &ZorvikStore::setShowCreateServerSheet << u"createServerSheet"_s
                                << u"Server hinzufügen"_s << u"Servername"_s;
        QTest::newRow("channel") << &ZorvikStore::setShowCreateChannelSheet << u"createChannelSheet"_s
                                 << u"Kanal erstellen"_s << u"Kanalname"_s;
        QTest::newRow("poll") << &ZorvikStore::setShowPollSheet << u"pollSheet"_s << u"Abstimmung"_s
                              << u"Frage"_s;
    }
    void sheetsAreNamedAndOpenOnTheirFirstControl()
    {
        QFETCH(Setter, open);
        QFETCH(QString, sheet);
        QFETCH(QString, title);
        QFETCH(QString, firstControl);
        ScreenReader reader;
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(h.root.get()));
        QDialog* dialog = h.open(open, sheet);
        QVERIFY(dialog);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), title);

        // The keyboard starts on the first control, and that is what the reader is told.
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QCOMPARE(focus->text(QAccessible::Name), firstControl);
        QCOMPARE(focus->role(), QAccessible::EditableText);
        // A filled-in value is not selected, so the first key typed does not replace it.
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget())->hasSelectedText());
        QTRY_COMPARE(reader.lastFocus(), firstControl);

        // Around the whole Tab chain, the one control with the keyboard is the only focused object,
        // and it has a name.
        QWidget* first = QApplication::focusWidget();
        int stops = 0;
        do {
            QWidget* current = QApplication::focusWidget();
            QVERIFY(dialog->isAncestorOf(current));
            const QList<QAccessibleInterface*> focused = focusedUnder(dialog);
            QVERIFY2(focused.size() == 1, qPrintable(describe(focused)));
            QCOMPARE(focused.first()->object(), current);
            QVERIFY2(!focused.first()->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(describe(focused)));
            QTest::keyClick(current, Qt::Key_Tab);
        } while (QApplication::focusWidget() != first && ++stops < 40);
        QVERIFY(stops > 1 && stops < 40);
    }

    void aPlainFieldReportsTheFocusOnlyOnItsEdit()
    {
        ScreenReader reader;
        QWidget window;
        auto* field = new PlainField(u"Nachrichten suchen …"_s, QMargins(8, 8, 8, 8), 7, &window);
        field->setGeometry(10, 10, 300, 34);
        window.resize(320, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());

        const QList<QAccessibleInterface*> focused = focusedUnder(&window);
        QVERIFY2(focused.size() == 1, qPrintable(describe(focused)));
        QCOMPARE(focused.first()->object(), field->lineEdit());
        QCOMPARE(focused.first()->text(QAccessible::Name), u"Nachrichten suchen …"_s);
        QVERIFY(!QAccessible::queryAccessibleInterface(field)->state().focusable);
        QCOMPARE(reader.lastFocus(), u"Nachrichten suchen …"_s);
    }

    void aToastIsAnnouncedWhereverTheFocusIs_data()
    {
        QTest::addColumn<Setter>("open");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("no sheet") << Setter(nullptr) << QString();
        QTest::newRow("picture open") << Setter(nullptr) << u"lightbox"_s;
        QTest::newRow("settings") << &ZorvikStore::setShowSettingsSheet << u"settingsSheet"_s;
        QTest::newRow("server") << &ZorvikStore::setShowCreateServerSheet << u"createServerSheet"_s;
        QTest::newRow("channel") << &ZorvikStore::setShowCreateChannelSheet << u"createChannelSheet"_s;
        QTest::newRow("poll") << &ZorvikStore::setShowPollSheet << u"pollSheet"_s;
    }
    void aToastIsAnnouncedWhereverTheFocusIs()
    {
        QFETCH(Setter, open);
        QFETCH(QString, sheet);
        ScreenReader reader;
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(h.root.get()));
        QDialog* dialog = open ? h.open(open, sheet) : nullptr;
        QVERIFY(!open || dialog);
        if (sheet == u"lightbox"_s) {
            h.store->setLightboxUrl(u"/uploads/see.png"_s);
            QVERIFY(h.root->lightbox()->isVisible());
        }
        auto* toast = h.root->findChild<ToastCapsule*>();
        QVERIFY(toast && !toast->isVisible());

        // The settings sheet's own save shows its toast; the others show what the store shows.
        const QString text = u"Profil gespeichert."_s;
        if (sheet == u"settingsSheet"_s)
            QTest::mouseClick(dialog->findChild<QWidget*>(u"saveProfileButton"_s), Qt::LeftButton);
        else
            h.store->showToast(text);
        QTRY_VERIFY(toast->isVisible());
        QCOMPARE(toast->text(), text);
        QTRY_VERIFY(reader.alerted(toast, text));
        if (dialog)
            QVERIFY(dialog->isVisible() && dialog->isAncestorOf(QApplication::focusWidget()));

        // A reader finds it from the application down, named by its text.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(toast);
        QCOMPARE(iface->text(QAccessible::Name), text);
        QCOMPARE(iface->role(), QAccessible::AlertMessage);
        QVERIFY(reachable(QAccessible::queryAccessibleInterface(qApp), toast));
        QAccessibleInterface* parent = iface->parent();
        QVERIFY(parent);
        QCOMPARE(parent->child(parent->indexOfChild(iface))->object(), toast);

        // A second toast with the same text is announced again.
        reader.events.clear();
        h.store->showToast(text);
        QTRY_VERIFY(reader.alerted(toast, text));
    }
};

QTEST_MAIN(SheetAccessTest)
#include "tst_sheetaccess.moc"
