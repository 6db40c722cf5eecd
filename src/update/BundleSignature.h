#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The signature of an application bundle: its file "SIGNATURE" holds a first line
// "ed25519 <base64 signature>" and then the signed manifest: a line "version_code <build number>\n",
// then one line "<path>\t<size>\t<mode>\t<sha256>\n" for every other file of the bundle, sorted by
// the path's UTF-8 bytes, where the mode is "755" for a file its owner may execute and "644" for any
// other. scripts/make-release-archive writes it.
class BundleSignature
{
public:
    static constexpr const char* fileName = "SIGNATURE";

    // The manifest of the bundle as it is on disk, for the given build number; none when it holds
    // anything but plain files and folders, or a path with a control character. Blocking.
    static std::optional<QByteArray> manifest(const QString& bundlePath, qint64 versionCode);

    // True only when the signature is valid for `publicKeyBase64` (a raw Ed25519 key), it signs
    // `versionCode` (the build number the release record announced), and the bundle holds exactly
    // the files of the signed manifest, with their sizes, modes and digests. An empty or unreadable
    // key verifies nothing. Blocking: run it off the main thread.
    static bool verify(const QString& bundlePath, const QString& publicKeyBase64, qint64 versionCode);

    // The Ed25519 check alone.
    static bool isValidSignature(const QByteArray& message, const QByteArray& signature,
                                 const QByteArray& publicKey);
};
