#pragma once

#include <QByteArray>
#include <QString>

// Lowercase hexadecimal SHA-256 of `bytes`: always 64 characters. Safe on any thread.
QString sha256Hex(const QByteArray& bytes);
