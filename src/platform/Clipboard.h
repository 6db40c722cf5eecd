#pragma once

#include <QString>

// Puts a plain text on the system clipboard; does nothing without a GUI application.
void copyTextToClipboard(const QString& text);
