#include "NativeVoiceEngine.h"

#include "StudioTone.h"
#include "StudioTonePlayer.h"
#include "UlawCodec.h"
#include "platform/AudioCaptureTap.h"
#include "platform/AudioFifoDevice.h"
#include "platform/AudioInput.h"
#include "platform/MicrophonePermission.h"

#include <QAudioSink>
#include <QCoreApplication>

namespace {

constexpr qsizetype tapBufferFrames = 1024;
// The output's buffer (PulseAudio grants about three quarters of it). Qt 6.4 refills it in 20 ms
// pulls and only while 20 ms are free, so it must hold two pulls and a margin: shorter buffers ran
// dry on a loaded machine, and each time that happens the rest of a sentence plays that much later.
constexpr int playerBufferMs = 80;
// Silence offered beyond the queue: one pull. PulseAudio starts, and restarts after running dry, on
// what the player offers, and then keeps about that much ahead of a new frame instead of the
// whole buffer.
constexpr int playerLeadMs = 20;
// Base64 text of the longest frame that is played; longer text is not even decoded.
constexpr qsizetype maxReceivedBase64Chars = (NativeVoiceEngine::maxReceivedFrameBytes + 2) / 3 * 4;

// The device's own rate and channels; float samples where the device offers them.
QAudioFormat captureFormat(const QAudioDevice& input)
{
    QAudioFormat format = input.preferredFormat();
    format.setSampleFormat(QAudioFormat::Float);
    if (!input.isFormatSupported(format))
        format = input.preferredFormat();
    return format;
}

} // namespace

NativeVoiceEngine::NativeVoiceEngine(std::unique_ptr<MicrophonePermission> permission, AudioDevices devices,
                                     QObject* parent)
    : QObject(parent), m_permission(std::move(permission)), m_devices(std::move(devices)),
      m_capture({[this](bool speaking) { reportSpeaking(speaking); },
                 [this](const QString& base64) { deliverFrame(base64); }}),
      m_queue(QStringLiteral("org.zorvik.desktop.native.audio"), QThread::HighestPriority)
{
    if (!m_permission)
        m_permission = std::make_unique<MicrophonePermission>();
    connect(
        this, &NativeVoiceEngine::speakingReported, this,
        [this](bool speaking) {
            if (m_onSpeakingChanged)
                m_onSpeakingChanged(speaking);
        },
        Qt::QueuedConnection);
}

NativeVoiceEngine::~NativeVoiceEngine()
{
    shutDown();
}

void NativeVoiceEngine::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_permission.reset();
    m_queue.close([this] {
        stopEngineInternal();
        m_tones.reset();
    });
}

NativeVoiceEngine& NativeVoiceEngine::shared()
{
    // A child of the application, so that its thread and devices close before the audio system does.
    static NativeVoiceEngine* instance =
        new NativeVoiceEngine(std::make_unique<MicrophonePermission>(), AudioDevices::systemDefaults(),
                              QCoreApplication::instance());
    // The application deletes its children only after its event system is gone, too late for the
    // engine thread's last task: close it while the loop still runs.
    static const bool closesOnQuit = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, instance,
                         [] { instance->shutDown(); });
        return true;
    }();
    Q_UNUSED(closesOnQuit);
    return *instance;
}

void NativeVoiceEngine::requestMicPermissionAndStart()
{
    if (m_shutDown)
        return;
    const quint64 wanted = ++m_wanted;
    const QAudioDevice input = m_devices.input ? m_devices.input() : QAudioDevice();
    const QAudioDevice output = m_devices.output ? m_devices.output() : QAudioDevice();
    m_permission->request([this, wanted, input, output](bool granted) {
        if (!granted)
            return;
        m_queue.post([this, wanted, input, output] {
            if (m_wanted.load() == wanted)
                startEngineInternal(input, output);
        });
    });
}

void NativeVoiceEngine::stop()
{
    ++m_wanted;
    m_queue.post([this] { stopEngineInternal(); });
}

void NativeVoiceEngine::startEngineInternal(const QAudioDevice& input, const QAudioDevice& output)
{
    stopEngineInternal();
    if (input.isNull() || output.isNull())
        return;
    const QAudioFormat inputFormat = captureFormat(input);
    if (inputFormat.sampleRate() <= 0 || inputFormat.channelCount() <= 0)
        return;

    const QAudioFormat outputFormat = AudioFifoDevice::format(playbackRate);
    auto playback =
        std::make_unique<AudioFifoDevice>(maxQueuedPlaybackSamples, playerLeadMs * playbackRate / 1000);
    auto player = std::make_unique<QAudioSink>(output, outputFormat);
    player->setBufferSize(outputFormat.bytesForDuration(playerBufferMs * 1000));

    m_capture.begin(inputFormat.sampleRate());
    auto tap = std::make_unique<AudioCaptureTap>(
        inputFormat, [this](std::span<const float> channel0) { onCaptureBuffer(channel0); });
    auto capture = std::make_unique<AudioInput>(input, inputFormat, tapBufferFrames, *tap);

    tap->open(QIODevice::WriteOnly);
    if (!capture->start())
        return;
    playback->open(QIODevice::ReadOnly);
    player->start(playback.get());
    if (player->error() != QAudio::NoError) {
        capture->stop();
        return;
    }
    m_playback = std::move(playback);
    m_player = std::move(player);
    m_tap = std::move(tap);
    m_input = std::move(capture);
    m_running.store(true);
}

void NativeVoiceEngine::stopEngineInternal()
{
    m_running.store(false);
    if (m_input)
        m_input->stop();
    m_input.reset();
    m_tap.reset();
    if (m_player)
        m_player->stop();
    m_player.reset();
    m_playback.reset();
    m_capture.reportQuiet();
}

void NativeVoiceEngine::onCaptureBuffer(std::span<const float> channel0)
{
    if (m_isMuted.load() || m_isDeafened.load()) {
        m_capture.reportQuiet();
        return;
    }
    m_capture.feed(channel0);
}

void NativeVoiceEngine::reportSpeaking(bool speaking)
{
    Q_EMIT speakingReported(speaking, QPrivateSignal());
}

void NativeVoiceEngine::deliverFrame(const QString& base64)
{
    std::shared_ptr<const std::function<void(const QString&)>> hook;
    {
        QMutexLocker lock(&m_frameHookMutex);
        hook = m_onFrameCaptured;
    }
    if (hook && *hook)
        (*hook)(base64);
}

void NativeVoiceEngine::setOnFrameCaptured(std::function<void(const QString& base64)> hook)
{
    auto shared = std::make_shared<const std::function<void(const QString&)>>(std::move(hook));
    QMutexLocker lock(&m_frameHookMutex);
    m_onFrameCaptured = std::move(shared);
}

void NativeVoiceEngine::setOnSpeakingChanged(std::function<void(bool speaking)> hook)
{
    m_onSpeakingChanged = std::move(hook);
}

void NativeVoiceEngine::enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate)
{
    Q_UNUSED(sampleRate);
    if (m_isDeafened.load() || base64.size() > maxReceivedBase64Chars)
        return;
    std::optional<QByteArray> bytes = UlawCodec::decodeBase64(base64);
    if (!bytes || bytes->isEmpty() || bytes->size() > maxReceivedFrameBytes)
        return;
    float gain = 1.0f;
    if (const auto volume = m_userVolumes.constFind(userId); volume != m_userVolumes.cend()) {
        if (!(*volume > minimumGain))
            return;
        gain = *volume;
    }
    m_queue.post([this, bytes = std::move(*bytes), gain] {
        if (!m_running.load())
            return;
        UlawCodec::expand(bytes, gain, m_received);
        m_playback->append(m_received);
        if (m_player->state() == QAudio::StoppedState)
            m_player->start(m_playback.get());
    });
}

void NativeVoiceEngine::playStudioTone(const QList<double>& frequencies, int durationMs)
{
    if (m_isDeafened.load())
        return;
    const QAudioDevice output = m_devices.output ? m_devices.output() : QAudioDevice();
    m_queue.post([this, frequencies, durationMs, output] {
        if (!m_tones)
            m_tones = std::make_unique<StudioTonePlayer>(m_queue);
        m_tones->play(StudioTone::synthesize(frequencies, durationMs), output);
    });
}
