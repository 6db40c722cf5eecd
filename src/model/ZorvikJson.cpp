/*
 * Turns raw bytes into a top-level JSON value. A syntax error, or a document that is neither an
 * object nor an array, yields nullopt.
 */
#include "ZorvikJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace ZorvikJson {

std::optional<QJsonValue> parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return QJsonValue(doc.object());
    if (doc.isArray())
        return QJsonValue(doc.array());
    return std::nullopt;
}

} // namespace ZorvikJson
