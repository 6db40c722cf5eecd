#pragma once

#include <QtGlobal>

class DemoWorkspace;

// The German demo content: people, servers, conversations, friendships, a busy voice room and
// messages dated relative to `nowMs`. Demo invite codes: "kaffee", "spieleabend", "gipfel", "lernen".
class DemoSeed
{
public:
    static void fill(DemoWorkspace& workspace, qint64 nowMs);
};
