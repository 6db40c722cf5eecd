/*
 * Verifies a bundle's SIGNATURE file with OpenSSL's Ed25519 and parses its manifest into the
 * signed file list. verify decodes the key and the base64 signature on the first line, then checks
 * that signature over the rest of the file with isValidSignature. Only after that passes does it
 * parse the text, so no unsigned byte reaches the parser. isBundlePath is the path rule for both
 * manifest lines and archive names.
 */
#include "BundleSignature.h"

#include <QByteArrayView>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int ed25519KeySize = 32;
constexpr int ed25519SignatureSize = 64;
const QByteArray signaturePrefix = QByteArrayLiteral("ed25519 ");
const QByteArray versionLine = QByteArrayLiteral("version_code ");

// Deleters that free the OpenSSL key and context on every return path.
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool hasControlCharacter(const QByteArray& path)
{
    return std::any_of(path.cbegin(), path.cend(),
                       [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

bool isDecimal(const QByteArray& text)
{
    // At most 15 digits keeps toLongLong within qint64; signs, spaces and empty fields are
    // refused.
    return !text.isEmpty() && text.size() <= 15 &&
           std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLowerHex(const QByteArray& text)
{
    // Uppercase is refused, so a stored hash compares equal to a lowercase hex digest only when
    // the bytes match.
    return std::all_of(text.cbegin(), text.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<QByteArray> decodedBase64(const QByteArray& text)
{
    // AbortOnBase64DecodingErrors makes any invalid character fail the decode instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The files of a manifest, or none when a line is malformed, a path is named twice or is both a
// file and a folder.
std::optional<BundleSignature::FileList> parsedManifest(const QByteArray& manifest, qint64 versionCode)
{
    // Example: versionCode 42 requires the manifest to begin with "version_code 42\n".
    const QByteArray firstLine = versionLine + QByteArray::number(versionCode) + '\n';
    // The final newline guarantees indexOf finds an end for every line below.
    if (!manifest.startsWith(firstLine) || !manifest.endsWith('\n'))
        return std::nullopt;
    BundleSignature::FileList files;
    const QByteArray lines = manifest.sliced(firstLine.size());
    qsizetype at = 0;
    while (at < lines.size()) {
        const qsizetype end = lines.indexOf('\n', at);
        // Fields are path, size, mode and hash; an empty line yields one field and is refused.
        const QList<QByteArray> fields = lines.sliced(at, end - at).split('\t');
        at = end + 1;
        if (fields.size() != 4 || !BundleSignature::isBundlePath(fields[0]) ||
            fields[0] == BundleSignature::fileName || !isDecimal(fields[1]) ||
            (fields[2] != "755" && fields[2] != "644") || fields[3].size() != 64 || !isLowerHex(fields[3]) ||
            files.contains(fields[0]))
            return std::nullopt;
        files.insert(fields[0], {fields[1].toLongLong(), fields[2] == "755", fields[3]});
    }
    // A file's path is never a folder of another.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray folder = it.key() + '/';
        // The map sorts by bytes, so the first key at or after "p/" starts with "p/" exactly when
        // some file lies under p. Example: "lib" and "lib/x" make lowerBound("lib/") land on
        // "lib/x", and the manifest is refused.
        const auto below = files.lowerBound(folder);
        if (below != files.cend() && below.key().startsWith(folder))
            return std::nullopt;
    }
    return files;
}

} // namespace

std::optional<BundleSignature::FileList>
BundleSignature::verify(const QByteArray& signatureFile, const QString& publicKeyBase64, qint64 versionCode)
{
    const std::optional<QByteArray> publicKey = decodedBase64(publicKeyBase64.toLatin1());
    // Oversized signature files are refused before any parsing.
    if (publicKeyBase64.isEmpty() || !publicKey || publicKey->size() != ed25519KeySize ||
        signatureFile.size() > maxFileBytes)
        return std::nullopt;
    const qsizetype lineEnd = signatureFile.indexOf('\n');
    // The first line must exist and begin with "ed25519 "; the text between the prefix and the
    // newline is the base64 signature.
    if (lineEnd < 0 || !signatureFile.startsWith(signaturePrefix))
        return std::nullopt;
    const std::optional<QByteArray> signature =
        decodedBase64(signatureFile.mid(signaturePrefix.size(), lineEnd - signaturePrefix.size()));
    // Everything after the first newline is signed, including the version line.
    const QByteArray signedManifest = signatureFile.mid(lineEnd + 1);
    if (!signature || !isValidSignature(signedManifest, *signature, *publicKey))
        return std::nullopt;
    // The expected version is part of the checked text: an older signed release offered as a newer
    // one does not verify.
    return parsedManifest(signedManifest, versionCode);
}

bool BundleSignature::isBundlePath(const QByteArray& path)
{
    // Tab and newline are control characters, so an accepted path cannot split a manifest line's
    // fields.
    if (path.isEmpty() || path.size() > maxPathBytes || hasControlCharacter(path) ||
        !QByteArrayView(path).isValidUtf8())
        return false;
    const QList<QByteArray> steps = path.split('/');
    // A leading, trailing or doubled slash gives an empty step, so absolute paths and "a//b" are
    // refused along with "." and "..".
    return steps.size() <= maxPathDepth &&
           std::none_of(steps.cbegin(), steps.cend(),
                        [](const QByteArray& s) { return s.isEmpty() || s == "." || s == ".."; });
}

bool BundleSignature::isValidSignature(const QByteArray& message, const QByteArray& signature,
                                       const QByteArray& publicKey)
{
    // Checked first because a raw Ed25519 public key is exactly 32 bytes and a signature 64.
    if (signature.size() != ed25519SignatureSize || publicKey.size() != ed25519KeySize)
        return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest argument is null and the whole message goes
    // to EVP_DigestVerify in one call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only a return of 1 means valid; 0 and negative error codes both reject.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}
