// Remote pictures in views are decoded for the space they are shown in, whatever their own size.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/kit/RemoteImageView.h"
#include "ui/kit/UserAvatarView.h"

#include <QTest>

using namespace zorvik::test;

namespace {

const QString hugePicture = QStringLiteral("/test-pictures/huge.png"); // 5000 x 5000, one colour

QSize heldPictureSize(const QWidget& view)
{
    const auto* loader = view.findChild<RemoteImageLoader*>();
    return loader ? loader->image().size() : QSize();
}

} // namespace

class RemoteImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void viewHoldsThePictureAtItsOwnSizeAndLoadsAgainWhenItGrows()
    {
        RemoteImageView view(hugePicture, RemoteImageView::ContentMode::fit);
        view.resize(60, 40);
        view.show();
        QVERIFY(waitUntil([&] { return view.hasPicture(); }, 30000));
        QCOMPARE(heldPictureSize(view), QSize(40, 40));
        QCOMPARE(view.pictureRect(), QRectF(10, 0, 40, 40));

        // Larger, as a lightbox in a window that grows: a sharper copy replaces the small one.
        view.resize(300, 200);
        QVERIFY(waitUntil([&] { return heldPictureSize(view) == QSize(200, 200); }, 30000));
        // Smaller again: the larger copy serves, nothing is loaded.
        view.resize(100, 100);
        QCOMPARE(RemoteImageLoader::loadsInFlight(), 0);
        QCOMPARE(heldPictureSize(view), QSize(200, 200));
        QCOMPARE(view.pictureRect(), QRectF(0, 0, 100, 100));
        QCOMPARE(m_fixture->server.requestsTo(QStringLiteral("GET"), hugePicture).size(), 1);
    }

    void avatarHoldsThePictureAtTheAvatarsSize()
    {
        ZorvikUser user;
        user.id = QStringLiteral("u1");
        user.username = QStringLiteral("lena");
        user.avatar_url = hugePicture;
        UserAvatarView avatar(user, 48, true);
        avatar.show();
        QVERIFY(waitUntil([&] { return avatar.hasPicture(); }, 30000));
        QCOMPARE(heldPictureSize(avatar), QSize(48, 48));
    }

private:
    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(RemoteImageTest)
#include "tst_remoteimage.moc"
