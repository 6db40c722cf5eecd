/*
 * Keeps one build number under a single settings key, reading 0 when nothing is stored. The
 * settings are reopened on each call, and a write is synced at once.
 */
#include "UpdateAttempts.h"

#include <QSettings>

#include <memory>

namespace {

const QString key = QStringLiteral("updater/lastTriedVersionCode");

std::unique_ptr<QSettings> open(const QString& file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

UpdateAttempts::UpdateAttempts(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

void UpdateAttempts::rememberStarted(qint64 versionCode)
{
    const auto settings = open(m_settingsFile);
    settings->setValue(key, versionCode);
    settings->sync();
}

bool UpdateAttempts::wasTried(qint64 versionCode) const
{
    return open(m_settingsFile)->value(key, qint64(0)).toLongLong() == versionCode;
}
