// The engine on real devices: the test command's PulseAudio plays into a null sink whose sound comes
// back from a loopback source. Other streams may play into the same sink at the same time, so a
// check that nothing arrived only looks for this test's own 1 kHz signal.
#include "AudioTestMain.h"
#include "TestSupport.h"
#include "platform/MicrophonePermission.h"
#include "voice/NativeVoiceEngine.h"
#include "voice/UlawCodec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <cmath>
#include <numbers>

using namespace zorvik::test;

namespace {

// Upper bounds in milliseconds for waitUntil while an engine starts or while sound makes its way
// round the loopback.
constexpr int startTimeoutMs = 15000;
constexpr int soundTimeoutMs = 15000;
// How long a check that nothing arrived listens.
constexpr int silenceMs = 1500;

// Linear search by id. It returns a default, null device when nothing matches, and initTestCase
// checks for that case.
QAudioDevice deviceById(const QList<QAudioDevice>& devices, const QByteArray& id)
{
    for (const QAudioDevice& device : devices) {
        if (device.id() == id)
            return device;
    }
    return {};
}

// The devices are looked up once here, and each lambda returns its captured copy on every call.
AudioDevices testDevices()
{
    const QAudioDevice input = deviceById(QMediaDevices::audioInputs(), "zorvik_loopback");
    const QAudioDevice output = deviceById(QMediaDevices::audioOutputs(), "zorvik_null");
    return {[input] { return input; }, [output] { return output; }};
}

// Answers at once, from inside request, with a fixed grant or denial.
class Answering : public MicrophonePermission
{
public:
    explicit Answering(bool granted) : m_granted(granted) {}
    void request(std::function<void(bool)> answer) override { answer(m_granted); }

private:
    bool m_granted;
};

// Keeps every answer until the test gives it, from another thread as a real prompt might.
class Held : public MicrophonePermission
{
public:
    void request(std::function<void(bool)> answer) override { m_answers.append(std::move(answer)); }
    void answerAll(bool granted)
    {
        // The list is emptied before any answer runs, so a request made from inside an answer
        // waits for the next answerAll. The thread is joined before the call returns, so every
        // answer has already run by then.
        const auto answers = std::exchange(m_answers, {});
        QThread* thread = QThread::create([answers, granted] {
            for (const auto& answer : answers)
                answer(granted);
        });
        thread->start();
        thread->wait();
        delete thread;
    }
    qsizetype pending() const { return m_answers.size(); }

private:
    QList<std::function<void(bool)>> m_answers;
};

// 40 ms of a 1 kHz sine at 16 kHz: exactly 40 periods, so frames follow each other seamlessly.
QString sineFrame()
{
    // 640 samples at 16 kHz are 40 ms. At 16 samples per period that makes 40 periods, and the
    // amplitude of 0.3 stays below full scale.
    std::vector<float> samples(640);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 16000.0));
    // 640 u-law bytes become 856 Base64 characters: 214 groups of 4, with the last group padded.
    return UlawCodec::encodeUlawBase64(samples);
}

// Whether a captured frame is mostly the 1 kHz signal.
bool carriesTestSignal(const QString& frame)
{
    std::vector<float> x;
    // Invalid Base64 yields an empty buffer, so energy stays 0 and the frame counts as not
    // carrying the signal.
    UlawCodec::expand(UlawCodec::decodeBase64(frame).value_or(QByteArray()), 1.0f, x);
    // re and im accumulate the single DFT bin at 1 kHz.
    double re = 0, im = 0, energy = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double w = 2.0 * std::numbers::pi * 1000.0 * double(n) / 16000.0;
        re += x[n] * std::cos(w);
        im += x[n] * std::sin(w);
        energy += double(x[n]) * x[n];
    }
    // For a sine of amplitude A over N samples with whole periods, re²+im² is (A·N/2)² and energy
    // is A²·N/2, so the ratio is 1. The ratio is the share of the frame's energy at 1 kHz, and
    // more than half passes.
    return energy > 0 && (re * re + im * im) / (energy * double(x.size()) / 2.0) > 0.5;
}

// What an engine reported through its hooks, and on which threads.
struct Hooks
{
    // Guards frames and framesOnMainThread, which the frame hook writes from whichever thread
    // captures.
    QMutex mutex;
    QStringList frames;
    bool framesOnMainThread = false;
    QList<bool> speaking; // main thread only
    bool speakingOffMainThread = false;

    void install(NativeVoiceEngine& engine)
    {
        // The lock is needed because this hook may run off the main thread. The flag is sticky, so
        // one call on the main thread is enough to fail the check later.
        engine.setOnFrameCaptured([this](const QString& frame) {
            QMutexLocker lock(&mutex);
            frames << frame;
            framesOnMainThread = framesOnMainThread || QThread::currentThread() == qApp->thread();
        });
        // No lock here: the test reads speaking directly on the main thread, and
        // speakingOffMainThread records whether that assumption ever failed.
        engine.setOnSpeakingChanged([this](bool value) {
            speakingOffMainThread = speakingOffMainThread || QThread::currentThread() != qApp->thread();
            speaking << value;
        });
    }
    qsizetype frameCount()
    {
        QMutexLocker lock(&mutex);
        return frames.size();
    }
    bool heardTestSignal()
    {
        QMutexLocker lock(&mutex);
        return std::any_of(frames.begin(), frames.end(), carriesTestSignal);
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        frames.clear();
        speaking.clear();
    }
};

// Queues identical frames back to back, so 25 frames are one second of the 1 kHz signal.
void playTestSignal(NativeVoiceEngine& engine, int frames, const QString& userId = QStringLiteral("u1"))
{
    const QString frame = sineFrame();
    for (int i = 0; i < frames; ++i)
        engine.enqueueRemoteUlaw(userId, frame, 48000);
}

// A running engine on the test devices, reporting to `hooks` when given; none if it did not start.
std::unique_ptr<NativeVoiceEngine> startedEngine(Hooks* hooks = nullptr)
{
    auto engine = std::make_unique<NativeVoiceEngine>(std::make_unique<Answering>(true), testDevices());
    if (hooks)
        hooks->install(*engine);
    engine->requestMicPermissionAndStart();
    // Returns nullptr if the engine is not running within startTimeoutMs, and callers check for
    // that with QVERIFY.
    if (!waitUntil([&] { return engine->isRunning(); }, startTimeoutMs))
        return nullptr;
    return engine;
}

} // namespace

class tst_NativeVoiceEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both loopback devices must exist, otherwise every later test would only time out.
        QVERIFY2(!testDevices().input().isNull() && !testDevices().output().isNull(),
                 "run inside scripts/with-test-services");
    }

    void receivedFramesAreHeardAndCaptured()
    {
        Hooks hooks;
        auto engine = startedEngine(&hooks);
        QVERIFY(engine);
        playTestSignal(*engine, 25);
        QVERIFY(waitUntil([&] { return hooks.heardTestSignal(); }, soundTimeoutMs));
        QVERIFY(waitUntil([&] { return hooks.speaking.contains(true); }));
        QVERIFY(!hooks.speakingOffMainThread);
        QVERIFY(!hooks.framesOnMainThread); // the capture side delivers; the store hops itself
        QMutexLocker lock(&hooks.mutex);
        // Each captured frame has the same 856-character length as sineFrame's text, so it also
        // holds 640 u-law bytes.
        for (const QString& frame : hooks.frames)
            QCOMPARE(frame.size(), 856);
    }

    void studioToneIsHeard()
    {
        Hooks hooks;
        auto engine = startedEngine(&hooks);
        QVERIFY(engine);
        engine->playStudioTone({1000.0}, 320);
        QVERIFY(waitUntil([&] { return hooks.heardTestSignal(); }, soundTimeoutMs));
        // The one tone output is reused.
        hooks.clear();
        engine->playStudioTone({1000.0}, 320);
        QVERIFY(waitUntil([&] { return hooks.heardTestSignal(); }, soundTimeoutMs));
    }

    void droppedFramesAndTonesAreNotHeard_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("deafened") << QStringLiteral("deafened");
        QTest::newRow("user turned down") << QStringLiteral("gain");
        QTest::newRow("invalid Base64") << QStringLiteral("invalid");
        QTest::newRow("longer than one second") << QStringLiteral("long");
        QTest::newRow("engine stopped") << QStringLiteral("stopped");
    }
    void droppedFramesAndTonesAreNotHeard()
    {
        QFETCH(QString, why);
        Hooks hooks;
        // Only the listener has hooks and only the player is fed frames, so anything the listener
        // hears must have come out of the player.
        auto listener = startedEngine(&hooks);
        auto player = startedEngine();
        QVERIFY(listener && player);

        const QString frame = sineFrame();
        if (why == QStringLiteral("deafened")) {
            player->setDeafened(true);
            playTestSignal(*player, 25);
            player->playStudioTone({1000.0}, 320);
        } else if (why == QStringLiteral("gain")) {
            // The volume is set for user "quiet" only. The final check plays as "u1", whose volume
            // is left unchanged.
            player->setUserVolume(QStringLiteral("quiet"), 0.001f);
            playTestSignal(*player, 25, QStringLiteral("quiet"));
        } else if (why == QStringLiteral("invalid")) {
            QString broken = frame;
            // '!' is outside the Base64 alphabet, so the frame fails to decode. An empty frame is
            // queued after these.
            broken[10] = QLatin1Char('!');
            for (int i = 0; i < 25; ++i)
                player->enqueueRemoteUlaw(QStringLiteral("u1"), broken, 16000);
            player->enqueueRemoteUlaw(QStringLiteral("u1"), QString(), 16000);
        } else if (why == QStringLiteral("long")) {
            // 16001 samples at 16 kHz are one sample past one second.
            std::vector<float> samples(16001);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = float(0.3 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 16000.0));
            player->enqueueRemoteUlaw(QStringLiteral("u1"), UlawCodec::encodeUlawBase64(samples), 16000);
        } else {
            player->stop();
            QVERIFY(waitUntil([&] { return !player->isRunning(); }));
            playTestSignal(*player, 25);
        }
        QTest::qWait(silenceMs);
        QVERIFY(!hooks.heardTestSignal());

        // The same path with nothing in the way is heard, so the silence above means something.
        player->setDeafened(false);
        // The player is restarted in every case, the stopped one included. Calling this on a
        // running engine restarts it, as restartWhileSpeakingReportsQuiet shows.
        player->requestMicPermissionAndStart();
        QVERIFY(waitUntil([&] { return player->isRunning(); }, startTimeoutMs));
        playTestSignal(*player, 25, QStringLiteral("u1"));
        QVERIFY(waitUntil([&] { return hooks.heardTestSignal(); }, soundTimeoutMs));
    }

    void mutingWhileSpeakingReportsQuietOnceAndSendsNothing()
    {
        Hooks hooks;
        auto engine = startedEngine(&hooks);
        QVERIFY(engine);
        // 50 frames are two seconds, so speech is still going on when mute is set.
        playTestSignal(*engine, 50);
        QVERIFY(waitUntil([&] { return hooks.speaking.contains(true) && hooks.frameCount() > 0; },
                          soundTimeoutMs));

        engine->setMuted(true);
        QVERIFY(waitUntil([&] { return hooks.speaking.last() == false; }));
        // These counts are taken after the quiet report and must not change while muted: no frames
        // and no further speaking reports.
        const qsizetype frames = hooks.frameCount();
        const qsizetype reports = hooks.speaking.size();
        playTestSignal(*engine, 25);
        QTest::qWait(silenceMs);
        QCOMPARE(hooks.frameCount(), frames);
        QCOMPARE(hooks.speaking.size(), reports);
        QVERIFY(!hooks.speakingOffMainThread);

        engine->setMuted(false);
        playTestSignal(*engine, 25);
        QVERIFY(waitUntil([&] { return hooks.frameCount() > frames; }, soundTimeoutMs));
    }

    void restartWhileSpeakingReportsQuiet()
    {
        Hooks hooks;
        auto engine = startedEngine(&hooks);
        QVERIFY(engine);
        playTestSignal(*engine, 50);
        // Exactly one report so far, and it is true.
        QVERIFY(waitUntil([&] { return hooks.speaking == QList<bool>{true}; }, soundTimeoutMs));
        engine->requestMicPermissionAndStart();
        // Restarting while the signal still plays must report false before the engine runs again.
        QVERIFY(waitUntil([&] { return hooks.speaking.size() >= 2; }, soundTimeoutMs));
        QCOMPARE(hooks.speaking.at(1), false);
        QVERIFY(waitUntil([&] { return engine->isRunning(); }, startTimeoutMs));
    }

    void deniedMicrophoneLeavesTheEngineIdle()
    {
        NativeVoiceEngine engine(std::make_unique<Answering>(false), testDevices());
        engine.requestMicPermissionAndStart();
        QTest::qWait(500);
        QVERIFY(!engine.isRunning());
        // The engine is not running, so these frames must be dropped without a crash or a failed
        // check.
        playTestSignal(engine, 3); // dropped without failing
    }

    void permissionAnsweredAfterStopDoesNotStart()
    {
        auto held = std::make_unique<Held>();
        Held* permission = held.get();
        NativeVoiceEngine engine(std::move(held), testDevices());

        engine.requestMicPermissionAndStart();
        // The stop comes between the request and its answer.
        engine.stop();
        permission->answerAll(true);
        QTest::qWait(500);
        QVERIFY(!engine.isRunning());

        // Without the stop the same late answer starts the engine.
        engine.requestMicPermissionAndStart();
        // The first answer was already used up by the earlier answerAll, so only this request's
        // answer is given here.
        permission->answerAll(true);
        QVERIFY(waitUntil([&] { return engine.isRunning(); }, startTimeoutMs));
        engine.stop();
        QVERIFY(waitUntil([&] { return !engine.isRunning(); }));
    }

    void noInputDeviceLeavesTheEngineIdle()
    {
        AudioDevices devices = testDevices();
        // A null input device, while the output stays the real one.
        devices.input = [] { return QAudioDevice(); };
        NativeVoiceEngine engine(std::make_unique<Answering>(true), devices);
        engine.requestMicPermissionAndStart();
        QTest::qWait(500);
        QVERIFY(!engine.isRunning());
    }
};

ZORVIK_AUDIO_TEST_MAIN(tst_NativeVoiceEngine, QGuiApplication)
#include "tst_nativevoiceengine.moc"
