#pragma once

#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/style/WidgetTheme.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QWidget>
#include <memory>

namespace zorvik::test {

// A view fixture with a store signed in as one of the demo people and its realtime connection open.
struct SignedInFixture : ViewFixture
{
    std::unique_ptr<ZorvikStore> store;

    explicit SignedInFixture(const QString& username = QStringLiteral("anna"))
    {
        store = signIn(username, voice);
    }

    SignedInFixture(const SignedInFixture&) = delete;
    SignedInFixture& operator=(const SignedInFixture&) = delete;

    // Another person's store on the same server, with an engine of their own.
    std::unique_ptr<ZorvikStore> signIn(const QString& username, RecordingVoiceEngine& engine)
    {
        keychain.items.insert(QStringLiteral("session_token"), server.issueSessionFor(username));
        ZorvikStoreServices services{&keychain, cache.get(), nullptr, userDefaults.get(), 5000, &engine, {}};
        auto signedIn = std::make_unique<ZorvikStore>(endpoints(), services);
        QCoro::waitFor(signedIn->bootstrap());
        waitUntil([&] { return signedIn->connectionOnline(); });
        return signedIn;
    }

    std::optional<ZorvikServer> serverNamed(const QString& name) const
    {
        for (const ZorvikServer& s : store->servers()) {
            if (s.name == name)
                return s;
        }
        return std::nullopt;
    }
};

// Shows a view as the workspace would: themed, sized, on screen.
inline void showThemed(QWidget& view, ZorvikTheme theme, QSize size)
{
    applyWidgetTheme(&view, theme);
    view.resize(size);
    view.show();
}

// Lets deleteLater() of replaced rows run and layouts settle.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace zorvik::test
