#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// ITU-T G.711 u-law: the voice frames' coding, one byte per sample, and their Base64 text form.
class UlawCodec
{
public:
    static constexpr float encoderScale = 32767.0f;
    static constexpr int bias = 0x84;
    static constexpr int clip = 32635;

    static std::uint8_t encode(float sample);
    // One frame as standard Base64 with padding; 640 samples give 856 characters.
    static QString encodeUlawBase64(std::span<const float> frame);

    // Standard Base64 with padding and nothing else (no spaces, no line breaks); none when invalid.
    static std::optional<QByteArray> decodeBase64(const QString& text);

    // The decoder's 16-bit value of every byte divided by 32768 (0x80 gives 32124 / 32768).
    static const std::array<float, 256>& ulawLookup();
    // Each byte expanded, times gain, clamped to [-1, 1]; replaces the contents of `out`.
    static void expand(const QByteArray& bytes, float gain, std::vector<float>& out);
};
