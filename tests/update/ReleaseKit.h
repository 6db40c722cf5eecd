#pragma once

// Throwaway release keys, signed bundles and ZIP archives for the updater tests, built with the
// same libraries the updater reads them with but independently of its code.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QMap>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>

namespace zorvik::test {

class ReleaseKey
{
public:
    ReleaseKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~ReleaseKey() { EVP_PKEY_free(m_key); }
    ReleaseKey(const ReleaseKey&) = delete;
    ReleaseKey& operator=(const ReleaseKey&) = delete;

    QString publicBase64() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(raw.data()), &size);
        return QString::fromLatin1(raw.toBase64());
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

    bool writePrivatePem(const QString& path) const
    {
        FILE* file = fopen(QFile::encodeName(path).constData(), "wb");
        if (!file)
            return false;
        const bool ok = PEM_write_PrivateKey(file, m_key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        fclose(file);
        return ok;
    }

private:
    EVP_PKEY* m_key;
};

// One entry of a ZIP archive.
struct ZipEntry
{
    enum Kind
    {
        file,
        folder,
        symlink
    };
    QByteArray path;
    QByteArray data; // a file's content, a link's target
    Kind kind = file;
    int mode = 0644;
};

// A bundle's files (path inside the bundle -> content); "zorvik" is made executable.
using BundleFiles = QMap<QByteArray, QByteArray>;

// The bundle's "SIGNATURE" file for its files as a release of `versionCode`; `programMode` is the
// mode signed for "zorvik".
inline QByteArray signatureFile(const BundleFiles& files, const ReleaseKey& key, qint64 versionCode = 50001,
                                const QByteArray& programMode = "755")
{
    QList<QByteArray> paths = files.keys();
    std::sort(paths.begin(), paths.end());
    QByteArray manifest = "version_code " + QByteArray::number(versionCode) + '\n';
    for (const QByteArray& path : paths) {
        const QByteArray& data = files.value(path);
        manifest += path + '\t' + QByteArray::number(data.size()) + '\t' +
                    (path == "zorvik" ? programMode : QByteArray("644")) + '\t' +
                    QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + '\n';
    }
    return "ed25519 " + key.sign(manifest).toBase64() + '\n' + manifest;
}

// The entries of "<top>/" holding `files`, plus extra files that are not in the signature.
inline QList<ZipEntry> bundleEntries(const BundleFiles& files, const QByteArray& signature,
                                     const QByteArray& top = "Zorvik.app", int programMode = 0755)
{
    QList<ZipEntry> entries{{top + '/', {}, ZipEntry::folder, 0755}};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const bool program = it.key() == "zorvik";
        entries.append({top + '/' + it.key(), it.value(), ZipEntry::file, program ? programMode : 0644});
    }
    if (!signature.isNull())
        entries.append({top + "/SIGNATURE", signature, ZipEntry::file, 0644});
    return entries;
}

inline QByteArray zipArchive(const QList<ZipEntry>& entries)
{
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(
        writer, &out, nullptr,
        [](archive*, void* target, const void* buffer, size_t length) -> la_ssize_t {
            static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer), qsizetype(length));
            return la_ssize_t(length);
        },
        nullptr);
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.constData());
        archive_entry_set_perm(entry, mode_t(e.mode));
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case ZipEntry::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case ZipEntry::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipEntry::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.constData());
            break;
        }
        archive_write_header(writer, entry);
        if (e.kind == ZipEntry::file)
            archive_write_data(writer, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// The archive with the Unix file type of one entry replaced in its central directory, as a packer
// that stores a FIFO or device would write it (libarchive writes only files, folders and links).
inline QByteArray withUnixType(QByteArray zip, const QByteArray& path, quint32 type)
{
    const QByteArray signature("PK\x01\x02", 4);
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
        const auto u16 = [&](qsizetype i) { return int(uchar(zip[i])) | int(uchar(zip[i + 1])) << 8; };
        if (zip.mid(at + 46, u16(at + 28)) != path)
            continue;
        zip[at + 5] = 3; // made on Unix
        const quint32 mode = (quint32(u16(at + 40)) & ~quint32(0170000)) | type;
        zip[at + 40] = char(mode & 0xff);
        zip[at + 41] = char(mode >> 8);
    }
    return zip;
}

} // namespace zorvik::test
