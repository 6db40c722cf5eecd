#pragma once

#include "UpdaterSettings.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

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
    QCoro::Task<> check(bool silent);
    void setStatusText(const QString& value);
    void setAvailableVersion(const std::optional<QString>& value);
    void setIsBusy(bool value);
    void fail(const QString& text);
    // The bundle folder the program runs from, or none outside a bundle.
    std::optional<QString> currentBundle() const;

    UpdaterSettings m_settings;
    QString m_statusText;
    std::optional<QString> m_availableVersion;
    bool m_isBusy = false;
    std::optional<QString> m_pendingZipUrl;
    std::optional<QString> m_pendingSha256;
    QNetworkAccessManager m_network;
};
