#pragma once

#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"
#include "ui/style/WidgetTheme.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QTest>
#include <memory>

namespace zorvik::test {

inline const QString kaffeeklatsch = QStringLiteral("srv_kaffeeklatsch");
inline const QString spieleabend = QStringLiteral("srv_spieleabend");
inline const QString bergwandern = QStringLiteral("srv_bergwandern");

// Anna, signed in to the demo server, with the realtime connection up.
inline std::unique_ptr<ZorvikStore> onlineAnna(StoreFixture& f)
{
    auto store = f.makeStore();
    QCoro::waitFor(store->login(QStringLiteral("anna"), f.server.demoPassword()));
    waitUntil([&] { return store->connectionOnline(); });
    return store;
}

// A widget shown on its own, in the theme's palette as the root view would give it.
template <typename View> void showThemed(View& view, ZorvikTheme theme, QSize size)
{
    applyWidgetTheme(&view, theme);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

inline std::unique_ptr<NativeWorkspaceView> showWorkspace(ZorvikStore& store, QSize size = {1240, 800})
{
    auto view = std::make_unique<NativeWorkspaceView>(store);
    applyWidgetTheme(view.get(), store.theme());
    view->resize(size);
    view->show();
    return view;
}

// A "message_created" event from Jonas for a channel of a server.
inline QJsonObject messageCreated(const QString& id, const QString& channelId, const QString& serverId)
{
    const QJsonObject author{{QStringLiteral("id"), QStringLiteral("usr_jonas")},
                             {QStringLiteral("username"), QStringLiteral("jonas")},
                             {QStringLiteral("display_name"), QStringLiteral("Jonas")}};
    return {{QStringLiteral("type"), QStringLiteral("message_created")},
            {QStringLiteral("server_id"), serverId},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("channel_id"), channelId},
                                                    {QStringLiteral("author"), author},
                                                    {QStringLiteral("content"), QStringLiteral("Hallo")},
                                                    {QStringLiteral("created_at"), qint64(1700000000000)}}}};
}

// The colour at a point of a widget as drawn.
inline QColor pixelAt(QWidget& widget, QPointF point)
{
    return widget.grab().toImage().pixelColor(point.toPoint());
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace zorvik::test
