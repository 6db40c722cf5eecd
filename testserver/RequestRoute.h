#pragma once

#include "RecordedRequest.h"

#include <QStringList>

// A request's method and path segments, each segment decoded on its own so that an escaped slash
// stays inside it. In a pattern, "*" stands for any one segment.
class RequestRoute
{
public:
    explicit RequestRoute(const RecordedRequest& request);

    bool is(const char* method, const char* pattern) const;
    QString at(qsizetype i) const { return m_segments.at(i); }

private:
    QString m_method;
    QStringList m_segments;
};
