#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

// The signature of an application bundle: its file "SIGNATURE" holds a first line
// "ed25519 <base64 signature>" and then the signed manifest: a line "version_code <build number>\n",
// then one line "<path>\t<size>\t<mode>\t<sha256>\n" for every other file of the bundle, sorted by
// the path's UTF-8 bytes, where the mode is "755" for a file its owner may execute and "644" for any
// other. scripts/make-release-archive writes it. The manifest is the whole bundle: its folders are
// those its paths imply.
class BundleSignature
{
public:
    static constexpr const char* fileName = "SIGNATURE";
    // Far beyond the list of any release, and small enough to hold in memory.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    // Paths stay far from PATH_MAX wherever the work folder lies.
    static constexpr int maxPathBytes = 1024;
    static constexpr int maxPathDepth = 32;

    struct SignedFile
    {
        qint64 size = 0;
        bool executable = false;
        QByteArray sha256; // lowercase hexadecimal
    };
    using FileList = QMap<QByteArray, SignedFile>; // path inside the bundle

    // The signed files, only when the signature is valid for `publicKeyBase64` (a raw Ed25519 key),
    // it signs `versionCode` (the build number the release record announced) and every line is
    // well formed. An empty or unreadable key verifies nothing.
    static std::optional<FileList> verify(const QByteArray& signatureFile, const QString& publicKeyBase64,
                                          qint64 versionCode);

    // A relative path inside a bundle: UTF-8 steps without control characters, none empty, "." or
    // "..", within the length and depth bounds.
    static bool isBundlePath(const QByteArray& path);

    // The Ed25519 check alone.
    static bool isValidSignature(const QByteArray& message, const QByteArray& signature,
                                 const QByteArray& publicKey);
};
