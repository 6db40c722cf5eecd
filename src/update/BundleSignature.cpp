#include "BundleSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr qint64 signatureFileLimit = 64 * 1024 * 1024;
constexpr int ed25519KeySize = 32;
constexpr int ed25519SignatureSize = 64;
const QByteArray signaturePrefix = QByteArrayLiteral("ed25519 ");
const QByteArray versionLine = QByteArrayLiteral("version_code ");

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

std::optional<QByteArray> fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

std::optional<QByteArray> decodedBase64(const QByteArray& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

std::optional<QByteArray> BundleSignature::manifest(const QString& bundlePath, qint64 versionCode)
{
    const QDir bundle(bundlePath);
    QList<std::pair<QByteArray, QByteArray>> lines; // path, line
    QDirIterator it(bundlePath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isSymLink())
            return std::nullopt;
        if (info.isDir())
            continue;
        if (!info.isFile())
            return std::nullopt;
        const QByteArray relative = bundle.relativeFilePath(path).toUtf8();
        if (relative == fileName)
            continue;
        if (hasControlCharacter(relative))
            return std::nullopt;
        const std::optional<QByteArray> digest = fileDigest(path);
        if (!digest)
            return std::nullopt;
        // Only the owner's execute bit counts: unpacking applies the umask to the rest.
        const QByteArray mode = info.permissions().testFlag(QFileDevice::ExeOwner) ? "755" : "644";
        lines.append({relative, relative + '\t' + QByteArray::number(info.size()) + '\t' + mode + '\t' +
                                    *digest + '\n'});
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray text = versionLine + QByteArray::number(versionCode) + '\n';
    for (const auto& line : std::as_const(lines))
        text += line.second;
    return text;
}

bool BundleSignature::verify(const QString& bundlePath, const QString& publicKeyBase64, qint64 versionCode)
{
    const std::optional<QByteArray> publicKey = decodedBase64(publicKeyBase64.toLatin1());
    if (publicKeyBase64.isEmpty() || !publicKey || publicKey->size() != ed25519KeySize)
        return false;

    const QString signaturePath = bundlePath + u'/' + QLatin1String(fileName);
    const QFileInfo signatureInfo(signaturePath);
    if (signatureInfo.isSymLink() || !signatureInfo.isFile() || signatureInfo.size() > signatureFileLimit)
        return false;
    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = signatureFile.readAll();
    const qsizetype lineEnd = content.indexOf('\n');
    if (lineEnd < 0 || !content.startsWith(signaturePrefix))
        return false;
    const std::optional<QByteArray> signature =
        decodedBase64(content.mid(signaturePrefix.size(), lineEnd - signaturePrefix.size()));
    const QByteArray signedManifest = content.mid(lineEnd + 1);
    if (!signature || !isValidSignature(signedManifest, *signature, *publicKey))
        return false;

    // The expected version is part of the compared text: an older signed release offered as a newer
    // one does not verify.
    const std::optional<QByteArray> onDisk = manifest(bundlePath, versionCode);
    return onDisk && *onDisk == signedManifest;
}

bool BundleSignature::isValidSignature(const QByteArray& message, const QByteArray& signature,
                                       const QByteArray& publicKey)
{
    if (signature.size() != ed25519SignatureSize || publicKey.size() != ed25519KeySize)
        return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}
