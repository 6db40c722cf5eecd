// Cost of the voice paths per 40 ms frame. Goal: under 20 us each (under 0.05 % of real time).
// Capture: 48 kHz stereo float bytes through the tap, decimation, gate, u-law and Base64, with the
// gate open so that every frame is encoded. Playback: one received Base64 frame decoded, expanded
// and queued, and read out again as the output would. Run a Release or RelWithDebInfo build.
#include "platform/AudioCaptureTap.h"
#include "platform/AudioFifoDevice.h"
#include "voice/UlawCodec.h"
#include "voice/VoiceCapture.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

constexpr int captureRate = 48000;
constexpr int inputFramesPerVoiceFrame = captureRate / 25;

std::vector<float> sine(std::size_t count, double rate, double amplitude)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / rate));
    return samples;
}

void capturePath(benchmark::State& state)
{
    // Interleaved stereo; channel 1 is ignored.
    const std::vector<float> mono = sine(inputFramesPerVoiceFrame, captureRate, 0.3);
    std::vector<float> stereo;
    for (float s : mono)
        stereo.insert(stereo.end(), {s, -s});
    const auto* bytes = reinterpret_cast<const char*>(stereo.data());
    const auto size = qint64(stereo.size() * sizeof(float));

    qsizetype sent = 0;
    VoiceCapture capture({[](bool) {}, [&](const QString& text) { sent += text.size(); }});
    capture.begin(captureRate);
    QAudioFormat format;
    format.setSampleRate(captureRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    AudioCaptureTap tap(format, [&](std::span<const float> channel0) { capture.feed(channel0); });
    tap.open(QIODevice::WriteOnly);

    for (auto _ : state)
        tap.write(bytes, size);
    if (sent != qsizetype(state.iterations()) * 856)
        state.SkipWithError("not every frame was sent");
    state.SetLabel("per 40 ms frame");
}
BENCHMARK(capturePath);

void playbackPath(benchmark::State& state)
{
    const QString frame = UlawCodec::encodeUlawBase64(sine(640, 16000, 0.3));
    AudioFifoDevice fifo(32000);
    fifo.open(QIODevice::ReadOnly);
    std::vector<float> expanded;
    std::vector<float> output(640);

    for (auto _ : state) {
        const std::optional<QByteArray> ulaw = UlawCodec::decodeBase64(frame);
        UlawCodec::expand(*ulaw, 1.0f, expanded);
        fifo.append(expanded);
        fifo.read(reinterpret_cast<char*>(output.data()), qint64(output.size() * sizeof(float)));
    }
    benchmark::DoNotOptimize(output.data());
    state.SetLabel("per received frame");
}
BENCHMARK(playbackPath);

} // namespace

BENCHMARK_MAIN();
