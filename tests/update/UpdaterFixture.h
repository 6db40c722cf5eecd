#pragma once

#include "ReleaseKit.h"
#include "ZorvikTestServer.h"
#include "update/NativeUpdater.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace zorvik::test {

// A test server with a signed release 5.0.1 of a small bundle, a release key, throwaway folders, and
// updaters of build 5.0.0 (50000) built against them. The running program is not in a bundle unless
// a test says otherwise.
struct UpdaterFixture
{
    ZorvikTestServer& server;
    QTemporaryDir dir;
    ReleaseKey key;
    BundleFiles files{{"zorvik", "#!/bin/sh\nexit 0\n"}, {"lib/resources.txt", "Zorvik\n"}};
    int terminations = 0;

    explicit UpdaterFixture(ZorvikTestServer& testServer) : server(testServer) {}

    QString temporaryFolder() const { return dir.filePath(QStringLiteral("tmp")); }
    // The work folders left in the temporary folder.
    QStringList workFolders() const
    {
        return QDir(temporaryFolder()).entryList({QStringLiteral("zorvik_upd_*")}, QDir::Dirs);
    }
    // A writable bundle for the running program; its path.
    QString makeBundle()
    {
        const QString bundle = dir.filePath(QStringLiteral("Programme/Zorvik.app"));
        QDir().mkpath(bundle);
        return bundle;
    }

    QByteArray releaseArchive() const { return zipArchive(bundleEntries(files, signatureFile(files, key))); }
    void publishRelease()
    {
        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, releaseArchive());
    }

    UpdaterSettings settings()
    {
        UpdaterSettings s;
        s.apiBase = server.apiBase();
        s.version = QStringLiteral("5.0.0");
        s.versionCode = 50000;
        s.publicKey = key.publicBase64();
        s.platformKey = QStringLiteral("linux");
        s.temporaryFolder = temporaryFolder();
        s.programPath = dir.filePath(QStringLiteral("build/zorvik"));
        s.processId = 0;
        s.terminate = [this] { ++terminations; };
        s.checkTimeoutMs = 5000;
        s.downloadTimeoutMs = 5000;
        s.stateFile = dir.filePath(QStringLiteral("state.ini"));
        return s;
    }

    std::unique_ptr<NativeUpdater> makeUpdater() { return std::make_unique<NativeUpdater>(settings()); }
};

} // namespace zorvik::test
