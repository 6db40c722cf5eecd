#pragma once

#include "UpdateAttempts.h"
#include "UpdaterSettings.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// Keeps the installed program current: asks the server for the latest release of this build,
// downloads a newer one, checks its SHA-256 and signature, and swaps it in for the running bundle.
// Progress and outcome show only in statusText. Lives on the main thread.
class NativeUpdater : public QObject
{
    Q_OBJECT
public:
    explicit NativeUpdater(UpdaterSettings settings, QObject* parent = nullptr);
    ~NativeUpdater() override;

    static NativeUpdater& shared();

    const QString& statusText() const { return m_statusText; }
    const std::optional<QString>& availableVersion() const { return m_availableVersion; }
    bool isBusy() const { return m_isBusy; }

    // Starts a check and returns at once. A silent check reports no failure and installs a newer
    // release at once; a visible one only announces it. Nothing happens while installing.
    void checkForUpdates(bool silent = true);
    // Installs the release the last successful check found; returns when that failed or the swap was
    // handed over (the program then ends). Nothing happens while busy or with nothing found.
    QCoro::Task<> downloadAndApplyUpdate();

    // Texts of the status line.
    static QString currentText(const QString& version);
    static QString checkingText();

    const UpdaterSettings& settings() const { return m_settings; }

Q_SIGNALS:
    void statusTextChanged();
    void availableVersionChanged();
    void isBusyChanged();

private:
    struct Download;

    QCoro::Task<> check(bool silent);
    // Streams the archive into the work folder, hashing it on the way; the text to fail with, or
    // none when it arrived whole and matches the digest.
    QCoro::Task<std::optional<QString>> download(QUrl url, QString archivePath, QString expectedSha256);
    // Whether a silent check may install this release without asking: only when the swap can
    // work, and never a release whose installation was started before.
    bool canInstallSilently(qint64 versionCode) const;
    // Whether the swap can replace the bundle: the bundle and the folder holding it are writable.
    static bool isReplaceable(const QString& bundle);
    void setStatusText(const QString& value);
    void setAvailableVersion(const std::optional<QString>& value);
    void setIsBusy(bool value);
    void fail(const QString& text);
    // Removes a work folder off the main thread; done when it is gone.
    QCoro::Task<> removeWorkFolder(QString workFolder);
    // The bundle folder the program runs from, or none outside a bundle.
    std::optional<QString> currentBundle() const;
    // The owner went away while a task waited: nothing of it may be touched any more.
    static bool isGone(const QPointer<NativeUpdater>& self);

    UpdaterSettings m_settings;
    QString m_statusText;
    std::optional<QString> m_availableVersion;
    bool m_isBusy = false;
    std::optional<QString> m_pendingZipUrl;
    std::optional<QString> m_pendingSha256;
    qint64 m_pendingVersionCode = 0;
    UpdateAttempts m_attempts;
    bool m_closing = false;
    // Set when the updater goes or the program quits: unpacking on a worker stops at the next block,
    // so that quitting never waits for it. Shared, as the worker may outlive the updater.
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    QNetworkAccessManager m_network;
};
