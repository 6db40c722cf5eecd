#pragma once

#include "TestSupport.h"
#include "ZorvikTestServer.h"
#include "core/KeychainStore.h"
#include "core/LocalCache.h"
#include "core/ZorvikStore.h"
#include "voice/VoiceEngineControl.h"

#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace zorvik::test {

// Keeps secrets in memory, for tests that are about the store rather than the keyring.
class MemoryKeychain : public KeychainStore
{
public:
    MemoryKeychain() : KeychainStore(QStringLiteral("org.zorvik.tests.memory")) {}

    QCoro::Task<> save(QString key, QString value) override
    {
        items.insert(key, value);
        co_return;
    }
    QCoro::Task<std::optional<QString>> load(QString key) override
    {
        if (!items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }
    QCoro::Task<> remove(QString key) override
    {
        items.remove(key);
        co_return;
    }

    QMap<QString, QString> items;
};

// Records what the store asks of the voice engine, for store tests without an audio device.
class RecordingVoiceEngine : public VoiceEngineControl
{
public:
    struct Tone
    {
        QList<double> frequencies;
        int durationMs = 0;
    };

    void setMuted(bool value) override { muted = value; }
    void setDeafened(bool value) override { deafened = value; }
    void requestMicPermissionAndStart() override { ++starts; }
    void stop() override { ++stops; }
    void enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate) override
    {
        received.append({userId, base64, sampleRate});
    }
    void playStudioTone(const QList<double>& frequencies, int durationMs) override
    {
        tones.append({frequencies, durationMs});
    }
    void setOnFrameCaptured(std::function<void(const QString&)> hook) override
    {
        onFrameCaptured = std::move(hook);
    }
    void setOnSpeakingChanged(std::function<void(bool)> hook) override
    {
        onSpeakingChanged = std::move(hook);
    }

    struct Frame
    {
        QString userId;
        QString base64;
        int sampleRate = 0;
    };
    bool muted = false;
    bool deafened = false;
    int starts = 0;
    int stops = 0;
    QList<Frame> received;
    QList<Tone> tones;
    std::function<void(const QString&)> onFrameCaptured;
    std::function<void(bool)> onSpeakingChanged;
};

// A store's request time-out for tests of an answer that never comes in time: short, and still
// long enough that a busy machine's answers that do come are not given up on.
constexpr int shortTimeoutMs = 2000;

// An answer that comes after a store with the short time-out has given up waiting.
inline ScriptedAnswer tooLate()
{
    ScriptedAnswer answer = ScriptedAnswer::json(200, QJsonObject());
    answer.delayMs = 2 * shortTimeoutMs;
    return answer;
}

// A running test server, a throwaway cache folder and user defaults, and stores built on them.
struct StoreFixture
{
    QTemporaryDir dir;
    ZorvikTestServer server;
    MemoryKeychain keychain;
    RecordingVoiceEngine voice;
    QStringList clipboard; // every text the store put on the clipboard
    std::unique_ptr<LocalCache> cache;
    std::unique_ptr<QSettings> userDefaults;
    // The delays of the stores made from here; a test about a delay runs it shorter.
    ZorvikStoreDurations durations;

    StoreFixture()
    {
        server.start();
        cache = std::make_unique<LocalCache>(dir.filePath(QStringLiteral("Zorvik")), server.apiBase());
        userDefaults =
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }

    ZorvikEndpoints endpoints() const { return {server.apiBase(), server.wsUrl()}; }

    // Addresses where nothing listens any more: a server that was started and stopped again.
    static ZorvikEndpoints unreachableEndpoints()
    {
        ZorvikTestServer gone;
        gone.start();
        return {gone.apiBase(), gone.wsUrl()};
    }

    std::unique_ptr<ZorvikStore> makeUnreachableStore(int requestTimeoutMs = 2000)
    {
        return makeStoreFor(unreachableEndpoints(), requestTimeoutMs);
    }

    std::unique_ptr<ZorvikStore> makeStore(int requestTimeoutMs = 25000)
    {
        return makeStoreFor(endpoints(), requestTimeoutMs);
    }

    std::unique_ptr<ZorvikStore> makeStoreFor(const ZorvikEndpoints& where, int requestTimeoutMs)
    {
        ZorvikStoreServices services;
        services.keychain = &keychain;
        services.cache = cache.get();
        services.userDefaults = userDefaults.get();
        services.requestTimeoutMs = requestTimeoutMs;
        services.voice = &voice;
        services.copyToClipboard = [this](const QString& text) { clipboard.append(text); };
        services.durations = durations;
        return std::make_unique<ZorvikStore>(where, services);
    }

    // Sends a marker on the store's realtime connection and waits until the server has it. Frames of
    // one connection arrive in order, so whatever the store sent before has arrived too.
    bool realtimeSettled(ZorvikStore& store)
    {
        const QString marker = QStringLiteral("settled-%1").arg(++m_markers);
        // Queued, so that sends still queued on the main thread (the voice hooks' hops) go first.
        QMetaObject::invokeMethod(
            &store,
            [&store, marker] {
                store.sendWs({{QStringLiteral("type"), QStringLiteral("test_marker")},
                              {QStringLiteral("id"), marker}});
            },
            Qt::QueuedConnection);
        return waitUntil([&] {
            const QList<QJsonObject> received = server.wsReceived();
            return std::any_of(received.begin(), received.end(), [&](const QJsonObject& o) {
                return o.value(QStringLiteral("id")).toString() == marker;
            });
        });
    }

private:
    int m_markers = 0;
};

} // namespace zorvik::test
