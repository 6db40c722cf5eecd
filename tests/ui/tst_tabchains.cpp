// Tab reaches the text fields of the friends hub and the right panel, and stops only on controls a
// screen reader can name.
#include "SignedInFixture.h"
#include "ui/community/FriendsHubView.h"
#include "ui/community/RightPanelColumn.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

using namespace zorvik::test;

class TabChainsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabReachesTheFieldsAndOnlyNamedControls()
    {
        SignedInFixture f;
        f.store->setMainArea(MainArea::friends);
        f.store->setRightMode(RightSidebarMode::search);
        NativeWorkspaceView workspace(*f.store);
        showThemed(workspace, ZorvikTheme::graphite, QSize(1240, 800));
        QVERIFY(QTest::qWaitForWindowActive(&workspace));
        QTRY_VERIFY(workspace.findChild<FriendsHubView*>());
        QLineEdit* addField = workspace.findChild<FriendsHubView*>()->addField();
        QLineEdit* searchField = workspace.findChild<RightPanelColumn*>()->searchField();
        QVERIFY(addField->isVisible() && searchField->isVisible());
        workspace.setFocus();
        QTest::keyClick(&workspace, Qt::Key_Tab);

        QSet<QWidget*> reached;
        QStringList stops;
        for (int i = 0; i < 120; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            reached.insert(focus);
            QAccessibleInterface* stop = QAccessible::queryAccessibleInterface(focus);
            const QString described = QString::fromLatin1(focus->metaObject()->className()) + u' ' +
                                      focus->objectName() + u' ' + stop->text(QAccessible::Name);
            stops.append(described);
            // A plain widget is announced as an unnamed filler; every stop is a control with a name,
            // or a text field.
            QVERIFY2(stop->role() != QAccessible::Client, qPrintable(described));
            QVERIFY2(qobject_cast<QLineEdit*>(focus) || !stop->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(described));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QVERIFY2(reached.contains(addField), qPrintable(stops.join(u", "_qs)));
        QVERIFY2(reached.contains(searchField), qPrintable(stops.join(u", "_qs)));
    }
};

QTEST_MAIN(TabChainsTest)
#include "tst_tabchains.moc"
