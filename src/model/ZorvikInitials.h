#pragma once

#include <QString>

// Up to two user-perceived characters for an avatar or server badge: the first character of each of the
// first two space-separated words, or the first two characters of a single word, upper-cased.
QString zorvikInitials(const QString& text);
