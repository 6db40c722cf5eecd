/*
 * Encodes float samples as G.711 u-law bytes and wraps a frame in padded Base64. In the other
 * direction it unwraps Base64 and expands bytes to floats through a 256-entry table. That table is
 * built at compile time from the same expansion rule.
 */
#include "UlawCodec.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int expandByte(std::uint8_t byte)
{
    // Stored bytes are bit-inverted. After inversion, bit 7 is the sign, bits 4 to 6 are the
    // exponent and bits 0 to 3 are the mantissa.
    const int u = ~byte & 0xFF;
    int t = ((u & 0x0F) << 3) + UlawCodec::bias;
    t <<= (u & 0x70) >> 4;
    // Example: byte 0x80 gives u = 0x7F and t = (15 << 3) + 132 = 252. Shifted by 7 that is 32256,
    // and 32256 minus the bias is 32124.
    return (u & 0x80) ? (UlawCodec::bias - t) : (t - UlawCodec::bias);
}

constexpr std::array<float, 256> buildLookup()
{
    std::array<float, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] =
            static_cast<float>(expandByte(static_cast<std::uint8_t>(b))) / 32768.0f;
    return table;
}

constexpr std::array<float, 256> lookup = buildLookup();

} // namespace

std::uint8_t UlawCodec::encode(float sample)
{
    // A NaN from a broken device would make the conversion below undefined; treat it as silence.
    if (std::isnan(sample))
        sample = 0.0f;
    int v = static_cast<int>(std::clamp(sample, -1.0f, 1.0f) * encoderScale);
    int sign = 0;
    if (v < 0) {
        sign = 0x80;
        v = -v;
    }
    // Silence: v = 0 becomes 132, and no bit from 14 down to 8 is set, so the exponent stays 0.
    // The mantissa is (132 >> 3) & 0x0F = 0, so the byte is ~0 = 0xFF.
    v = std::min(v, clip) + bias;
    int exponent = 0;
    for (int bit = 14; bit >= 8; --bit) {
        if (v & (1 << bit)) {
            exponent = bit - 7;
            break;
        }
    }
    const int mantissa = (v >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

QString UlawCodec::encodeUlawBase64(std::span<const float> frame)
{
    QByteArray bytes(static_cast<qsizetype>(frame.size()), Qt::Uninitialized);
    char* out = bytes.data();
    for (std::size_t i = 0; i < frame.size(); ++i)
        out[i] = static_cast<char>(encode(frame[i]));
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> UlawCodec::decodeBase64(const QString& text)
{
    // Qt accepts text without its padding; the frame format always pads.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

const std::array<float, 256>& UlawCodec::ulawLookup()
{
    return lookup;
}

void UlawCodec::expand(const QByteArray& bytes, float gain, std::vector<float>& out)
{
    // Resizing to the input length means nothing from an earlier call survives in out.
    out.resize(static_cast<std::size_t>(bytes.size()));
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::clamp(lookup[in[i]] * gain, -1.0f, 1.0f);
}
