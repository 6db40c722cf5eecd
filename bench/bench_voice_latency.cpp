// Mouth-to-ear delay of voice through the whole path: two stores in one room of the local test server,
// each with its own engine on its own PulseAudio devices. A click train goes into Anna's microphone;
// Jonas's speaker and that microphone are the two channels of one null sink, so a single recording of
// its monitor holds what was said and what was heard on one clock. Goal: from silence a median of at
// most 90 ms and a p95 of at most 110 ms.
//
// Run a Release or RelWithDebInfo build inside the test services, which provide the PulseAudio:
//   scripts/with-test-services build/bench/bench_voice_latency
//
//   click train -> bench_mouth --(left)--> bench_air <--(right)-- bench_speaker_b <- Jonas's engine
//                                             |monitor
//                  Anna's engine <- bench_mic_a (left)   bench_probe (both) -> recording
//
// Where the time goes is estimated from the engines' hooks on the steady clock, mapped onto the
// recording through the recorder's read times; those parts are good to a few ms, the total is exact.
// The devices are null devices: the latency of a real microphone or speaker comes on top.
// During continuous speech every stall that starves the player delays the rest of the speech for
// good (frames play back to back), so that case depends on the load of the machine.
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/MicrophonePermission.h"
#include "voice/NativeVoiceEngine.h"
#include "voice/UlawCodec.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QCoroTask>
#include <QMediaDevices>
#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>

using namespace zorvik::test;

namespace {

constexpr int airRate = 48000;
constexpr int clicks = 40;
constexpr double leadInSeconds = 1.5;
// 713 ms is 33 ms past a whole number of 40 ms frames, so 40 clicks land on 40 different points of
// the frame; it also leaves the gate time to close between clicks.
constexpr double clickSpacingSeconds = 0.713;
constexpr double clickSeconds = 0.002;
constexpr float clickLevel = 0.8f;
constexpr float detectLevel = 0.35f;
// Continuous speech: a tone well above the gate and well below the detection level.
constexpr float speechLevel = 0.05f;
constexpr double longestDelaySeconds = 0.6;

double nowMs()
{
    static const auto epoch = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch).count();
}

// The devices of the measurement, loaded into the running PulseAudio and unloaded again.
class PulseGraph
{
public:
    bool load()
    {
        const QStringList modules{
            "module-null-sink sink_name=bench_air rate=48000 channels=2 channel_map=front-left,front-right",
            "module-remap-sink sink_name=bench_mouth master=bench_air channels=1 channel_map=mono "
            "master_channel_map=front-left remix=no",
            "module-remap-sink sink_name=bench_speaker_b master=bench_air channels=1 channel_map=mono "
            "master_channel_map=front-right remix=no",
            "module-remap-source source_name=bench_mic_a master=bench_air.monitor channels=1 "
            "channel_map=mono "
            "master_channel_map=front-left remix=no",
            "module-remap-source source_name=bench_probe master=bench_air.monitor channels=2 "
            "channel_map=front-left,front-right master_channel_map=front-left,front-right remix=no",
            "module-null-sink sink_name=bench_speaker_a rate=48000 channels=2",
            "module-null-source source_name=bench_mic_b rate=48000 channels=1",
        };
        for (const QString& module : modules) {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"),
                        QStringList{QStringLiteral("load-module")} + module.split(u' '));
            if (!pactl.waitForFinished() || pactl.exitCode() != 0)
                return false;
            m_loaded.prepend(QString::fromUtf8(pactl.readAllStandardOutput().trimmed()));
        }
        return true;
    }
    ~PulseGraph()
    {
        for (const QString& index : m_loaded)
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), index});
    }

private:
    QStringList m_loaded;
};

QAudioDevice findDevice(bool input, const QByteArray& id)
{
    QAudioDevice found;
    waitUntil([&] {
        for (const QAudioDevice& d : input ? QMediaDevices::audioInputs() : QMediaDevices::audioOutputs()) {
            if (d.id() == id)
                found = d;
        }
        return !found.isNull();
    });
    return found;
}

// The mouth: silence, then the click train, optionally over a steady tone; 48 kHz mono float.
class Mouth : public QIODevice
{
public:
    explicit Mouth(bool speaking) : m_speaking(speaking)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = maxSize / qint64(sizeof(float));
        auto* out = reinterpret_cast<float*>(data);
        for (qint64 i = 0; i < count; ++i, ++m_at) {
            const double t = double(m_at) / airRate;
            float s = m_speaking ? speechLevel * float(std::sin(2.0 * std::numbers::pi * 310.0 * t)) : 0.0f;
            const double sinceFirst = t - leadInSeconds;
            if (sinceFirst >= 0 && sinceFirst < clicks * clickSpacingSeconds &&
                std::fmod(sinceFirst, clickSpacingSeconds) < clickSeconds)
                s = clickLevel;
            out[i] = s;
        }
        return count * qint64(sizeof(float));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const bool m_speaking;
    qint64 m_at = 0;
};

// Records the probe (left: the mouth, right: Jonas's speaker) and maps sample positions to the
// steady clock: the earliest read time per sample is when the data came out of the sink.
class Recorder : public QObject
{
public:
    explicit Recorder(const QAudioDevice& probe)
    {
        QAudioFormat format;
        format.setSampleRate(airRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Float);
        m_source = std::make_unique<QAudioSource>(probe, format);
        m_source->setBufferSize(format.bytesForDuration(10000));
        m_device = m_source->start();
        m_poll.setTimerType(Qt::PreciseTimer);
        connect(&m_poll, &QTimer::timeout, this, [this] { read(); });
        m_poll.start(2);
    }
    ~Recorder() override { m_source->stop(); }

    void read()
    {
        const QByteArray bytes = m_device ? m_device->readAll() : QByteArray();
        if (bytes.isEmpty())
            return;
        const auto* f = reinterpret_cast<const float*>(bytes.constData());
        for (qsizetype i = 0; i + 1 < bytes.size() / qsizetype(sizeof(float)); i += 2) {
            m_left.push_back(f[i]);
            m_right.push_back(f[i + 1]);
        }
        m_offsetMs = std::min(m_offsetMs, nowMs() - double(m_left.size()) * 1000.0 / airRate);
    }
    double seconds() const { return double(m_left.size()) / airRate; }
    double wallMs(std::size_t sample) const { return double(sample) * 1000.0 / airRate + m_offsetMs; }

    std::vector<float> m_left;
    std::vector<float> m_right;

private:
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_device = nullptr;
    QTimer m_poll;
    double m_offsetMs = 1e300;
};

// The engine as the store sees it, noting when a frame holding a click leaves or arrives.
class TimedVoice : public VoiceEngineControl
{
public:
    struct Event
    {
        double atMs;
        int clickIndex; // first sample of the click in the frame
    };

    TimedVoice(const QAudioDevice& input, const QAudioDevice& output)
        : engine(std::make_unique<MicrophonePermission>(),
                 AudioDevices{[input] { return input; }, [output] { return output; }})
    {}

    void setMuted(bool muted) override { engine.setMuted(muted); }
    void setDeafened(bool deafened) override { engine.setDeafened(deafened); }
    void requestMicPermissionAndStart() override { engine.requestMicPermissionAndStart(); }
    void stop() override { engine.stop(); }
    void enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate) override
    {
        note(base64);
        engine.enqueueRemoteUlaw(userId, base64, sampleRate);
    }
    void playStudioTone(const QList<double>& frequencies, int durationMs) override
    {
        engine.playStudioTone(frequencies, durationMs);
    }
    void setOnFrameCaptured(std::function<void(const QString&)> hook) override
    {
        engine.setOnFrameCaptured([this, hook = std::move(hook)](const QString& frame) {
            note(frame);
            hook(frame);
        });
    }
    void setOnSpeakingChanged(std::function<void(bool)> hook) override { engine.setOnSpeakingChanged(hook); }

    std::vector<Event> takeEvents()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_events, {});
    }

    NativeVoiceEngine engine;

private:
    void note(const QString& frame)
    {
        const double at = nowMs();
        std::vector<float> samples;
        UlawCodec::expand(UlawCodec::decodeBase64(frame).value_or(QByteArray()), 1.0f, samples);
        const auto click =
            std::find_if(samples.begin(), samples.end(), [](float s) { return s > detectLevel; });
        if (click == samples.end())
            return;
        QMutexLocker lock(&m_mutex);
        m_events.push_back({at, int(click - samples.begin())});
    }

    QMutex m_mutex;
    std::vector<Event> m_events;
};

struct Room
{
    StoreFixture fixture;
    MemoryKeychain jonasKeychain;
    std::unique_ptr<TimedVoice> annaVoice;
    std::unique_ptr<TimedVoice> jonasVoice;
    std::unique_ptr<ZorvikStore> anna;
    std::unique_ptr<ZorvikStore> jonas;

    std::unique_ptr<ZorvikStore> signIn(const QString& user, MemoryKeychain& keychain, TimedVoice& voice)
    {
        keychain.items.insert(QStringLiteral("session_token"), fixture.server.issueSessionFor(user));
        ZorvikStoreServices services{
            &keychain, fixture.cache.get(), nullptr, fixture.userDefaults.get(), 5000, &voice};
        auto store = std::make_unique<ZorvikStore>(fixture.endpoints(), services);
        QCoro::waitFor(store->bootstrap());
        return store;
    }

    bool enter()
    {
        const QAudioDevice micA = findDevice(true, "bench_mic_a");
        const QAudioDevice micB = findDevice(true, "bench_mic_b");
        const QAudioDevice speakerA = findDevice(false, "bench_speaker_a");
        const QAudioDevice speakerB = findDevice(false, "bench_speaker_b");
        if (micA.isNull() || micB.isNull() || speakerA.isNull() || speakerB.isNull())
            return false;
        annaVoice = std::make_unique<TimedVoice>(micA, speakerA);
        jonasVoice = std::make_unique<TimedVoice>(micB, speakerB);
        anna = signIn(QStringLiteral("anna"), fixture.keychain, *annaVoice);
        jonas = signIn(QStringLiteral("jonas"), jonasKeychain, *jonasVoice);
        if (!waitUntil([&] { return anna->connectionOnline() && jonas->connectionOnline(); }))
            return false;
        QString room;
        for (const ZorvikServer& server : anna->servers()) {
            for (const ZorvikChannel& channel : server.channels) {
                if (server.name == QLatin1String("Spieleabend") && channel.type == QLatin1String("voice") &&
                    room.isEmpty())
                    room = channel.id;
            }
        }
        if (room.isEmpty())
            return false;
        anna->joinVoiceRoom(room);
        jonas->joinVoiceRoom(room);
        const auto seated = [&](const ZorvikStore& store, const QString& userId) {
            const auto members = store.voiceRooms().value(room);
            return std::any_of(members.begin(), members.end(),
                               [&](const auto& p) { return p.user_id == userId; });
        };
        return waitUntil(
            [&] {
                return seated(*anna, jonas->me()->id) && seated(*jonas, anna->me()->id) &&
                       annaVoice->engine.isRunning() && jonasVoice->engine.isRunning();
            },
            15000);
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const double rank = p * double(values.size() - 1);
    const auto low = std::size_t(rank);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - double(low));
}

std::vector<std::size_t> onsets(const std::vector<float>& channel, std::size_t from, std::size_t to,
                                std::size_t gap)
{
    std::vector<std::size_t> found;
    for (std::size_t i = from; i < std::min(to, channel.size()); ++i) {
        if (std::abs(channel[i]) > detectLevel && (found.empty() || i - found.back() > gap))
            found.push_back(i);
    }
    return found;
}

// Breaks in a steady tone between `from` and `to`: runs of at least 2 ms without sound.
int dropouts(const std::vector<float>& channel, std::size_t from, std::size_t to)
{
    constexpr std::size_t shortest = airRate / 500;
    int found = 0;
    std::size_t quiet = 0;
    for (std::size_t i = from; i < std::min(to, channel.size()); ++i) {
        quiet = std::abs(channel[i]) < 0.005f ? quiet + 1 : 0;
        if (quiet == shortest)
            ++found;
    }
    return found;
}

const TimedVoice::Event* firstEventAfter(const std::vector<TimedVoice::Event>& events, double fromMs)
{
    for (const TimedVoice::Event& e : events) {
        if (e.atMs >= fromMs && e.atMs < fromMs + longestDelaySeconds * 1000)
            return &e;
    }
    return nullptr;
}

void mouthToEar(benchmark::State& state, Room* room, bool speaking)
{
    const QAudioDevice mouthDevice = findDevice(false, "bench_mouth");
    const QAudioDevice probe = findDevice(true, "bench_probe");
    for (auto _ : state) {
        room->annaVoice->takeEvents();
        room->jonasVoice->takeEvents();
        Recorder recorder(probe);
        Mouth mouth(speaking);
        QAudioFormat format;
        format.setSampleRate(airRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        QAudioSink sink(mouthDevice, format);
        // Qt 6.4 pulls 20 ms at a time and only when that much is free: leave room for several.
        sink.setBufferSize(format.bytesForDuration(100000));
        sink.start(&mouth);
        const double runSeconds = leadInSeconds + clicks * clickSpacingSeconds + 1.0;
        waitUntil([&] { return recorder.seconds() > runSeconds; }, int(runSeconds * 1000) + 30000);
        sink.stop();

        const auto gap = std::size_t(0.3 * airRate);
        const std::vector<std::size_t> said = onsets(recorder.m_left, 0, recorder.m_left.size(), gap);
        const std::vector<TimedVoice::Event> sent = room->annaVoice->takeEvents();
        const std::vector<TimedVoice::Event> received = room->jonasVoice->takeEvents();
        std::vector<double> total, fill, capture, network, playback;
        int lost = 0;
        for (std::size_t at : said) {
            const std::vector<std::size_t> heard =
                onsets(recorder.m_right, at, at + std::size_t(longestDelaySeconds * airRate), gap);
            if (heard.empty()) {
                ++lost;
                continue;
            }
            total.push_back(double(heard.front() - at) * 1000.0 / airRate);
            const TimedVoice::Event* out = firstEventAfter(sent, recorder.wallMs(at) - 5.0);
            const TimedVoice::Event* in = out ? firstEventAfter(received, out->atMs) : nullptr;
            if (!out || !in)
                continue;
            fill.push_back(double(640 - out->clickIndex) / 16.0);
            capture.push_back(out->atMs - recorder.wallMs(at) - fill.back());
            network.push_back(in->atMs - out->atMs);
            playback.push_back(recorder.wallMs(heard.front()) - in->atMs);
        }
        state.counters["clicks"] = double(total.size());
        state.counters["lost"] = lost;
        state.counters["median_ms"] = percentile(total, 0.5);
        state.counters["p95_ms"] = percentile(total, 0.95);
        state.counters["max_ms"] = percentile(total, 1.0);
        state.counters["frame_fill_ms"] = percentile(fill, 0.5);
        state.counters["capture_ms"] = percentile(capture, 0.5);
        state.counters["network_ms"] = percentile(network, 0.5);
        state.counters["playback_ms"] = percentile(playback, 0.5);
        if (speaking && !said.empty()) {
            // From the first click on, the tone has long reached the other side.
            const std::size_t end = said.back() + std::size_t(0.1 * airRate);
            state.counters["dropouts_said"] = dropouts(recorder.m_left, said.front(), end);
            state.counters["dropouts_heard"] = dropouts(recorder.m_right, said.front(), end);
        }
        if (total.size() < 30)
            state.SkipWithError("fewer than 30 clicks were heard");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PulseGraph graph;
    if (!graph.load()) {
        fprintf(stderr, "cannot load the PulseAudio devices; run inside scripts/with-test-services\n");
        return 1;
    }
    Room room;
    if (!room.enter()) {
        fprintf(stderr, "the two stores did not get into one room with running engines\n");
        return 1;
    }
    benchmark::RegisterBenchmark("mouthToEar/fromSilence", mouthToEar, &room, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("mouthToEar/continuousSpeech", mouthToEar, &room, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
