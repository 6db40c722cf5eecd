/*
 * Builds answers: compact JSON bodies, {"error": text} bodies, and the 401 for requests without a
 * session.
 */
#include "ScriptedAnswer.h"

#include <QJsonDocument>

ScriptedAnswer ScriptedAnswer::json(int status, const QJsonObject& body)
{
    ScriptedAnswer answer;
    answer.status = status;
    // Only status and body are set, so the default JSON content type and an immediate, complete
    // send stay in place.
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return answer;
}

ScriptedAnswer ScriptedAnswer::error(int status, const QString& text)
{
    return json(status, QJsonObject{{QStringLiteral("error"), text}});
}

ScriptedAnswer ScriptedAnswer::notSignedIn()
{
    return error(401, QStringLiteral("Nicht angemeldet."));
}
