#include "SessionBusProbe.h"

// GIO only, and no Qt header here: GIO's headers use names that Qt defines as macros.
#if defined(ZORVIK_HAVE_GIO)
#include <gio/gio.h>

bool sessionBusReachable()
{
    // GIO keeps this connection for the process; the keyring library reuses it.
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    g_object_unref(bus);
    return true;
}
#else
bool sessionBusReachable()
{
    return true;
}
#endif
