#pragma once

#include "ZorvikBuildConstants.h"

#include <QString>

// The one server the client talks to. shared() instances use the build constants;
// tests pass a loopback test server's addresses.
struct ZorvikEndpoints
{
    QString apiBase; // scheme and host (and port), no trailing slash
    QString wsUrl;

    static ZorvikEndpoints fromBuild()
    {
        return {QStringLiteral(ZORVIK_API_BASE), QStringLiteral(ZORVIK_WS_URL)};
    }
};
