#pragma once

#include "ZorvikBuildConstants.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A file attached to a message, also the answer of an upload.
struct ZorvikAttachment
{
    QString id{};
    QString url{};
    QString name{};
    std::optional<qint64> size{};
    std::optional<QString> mime{};
    std::optional<QString> kind{};

    static std::optional<ZorvikAttachment> fromJson(const QJsonValue& value);

    // Absolute addresses are taken as they are; anything else is a path on the server.
    std::optional<QUrl> fullUrl(const QString& apiBase = QStringLiteral(ZORVIK_API_BASE)) const;

    bool operator==(const ZorvikAttachment&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikAttachment& out);
};
