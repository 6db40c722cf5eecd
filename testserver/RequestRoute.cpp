/*
 * Splits a request path into decoded segments and matches them against a method and a pattern with
 * "*" wildcards.
 */
#include "RequestRoute.h"

#include <QUrl>

RequestRoute::RequestRoute(const RecordedRequest& request) : m_method(request.method)
{
    for (const QString& part : request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        m_segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
}

bool RequestRoute::is(const char* method, const char* pattern) const
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (m_method != QLatin1String(method) || parts.size() != m_segments.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i) != QLatin1String("*") && parts.at(i) != m_segments.at(i))
            return false;
    }
    return true;
}
