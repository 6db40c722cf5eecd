#pragma once

#include <QString>
#include <QtGlobal>

// The build number of the last release whose installation was started, kept across runs. A start
// that did not end in that build running failed, and a silent check must not start it again: a
// bundle that cannot be replaced would otherwise be downloaded and swapped in a loop.
class UpdateAttempts
{
public:
    // `settingsFile` empty: the user's settings.
    explicit UpdateAttempts(QString settingsFile);

    void rememberStarted(qint64 versionCode);
    // Whether the installation of this build was the last one started.
    bool wasTried(qint64 versionCode) const;

private:
    QString m_settingsFile;
};
