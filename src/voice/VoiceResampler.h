#pragma once

#include <QtGlobal>
#include <span>

// Decimation to 16 kHz by taking the nearest earlier input sample, without filtering. The fractional
// read position carries over from one buffer to the next, so buffer sizes do not matter.
class VoiceResampler
{
public:
    static constexpr double outputRate = 16000.0;

    // inputRate must be above 0.
    explicit VoiceResampler(double inputRate = outputRate);

    double step() const { return m_step; }
    double phase() const { return m_phase; }

    // Calls onSample(float) for every output sample found in this buffer.
    template <typename Sink> void feed(std::span<const float> input, Sink&& onSample)
    {
        const auto n = static_cast<qsizetype>(input.size());
        for (auto i = static_cast<qsizetype>(m_phase); i < n; i = static_cast<qsizetype>(m_phase)) {
            onSample(input[static_cast<std::size_t>(i)]);
            m_phase += m_step;
        }
        m_phase -= static_cast<double>(n);
        if (m_phase < 0.0)
            m_phase = 0.0;
    }

private:
    double m_step;
    double m_phase = 0.0;
};
