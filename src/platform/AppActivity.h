#pragma once

// Whether the application is the one the user is working in (its window has the focus).
class AppActivity
{
public:
    static bool isActive();
};
