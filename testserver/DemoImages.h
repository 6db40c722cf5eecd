#pragma once

#include <QByteArray>
#include <QColor>

// PNG pictures the demo server serves under "/uploads/", drawn at start-up.
class DemoImages
{
public:
    static QByteArray avatar(const QColor& color);     // a round profile picture with a silhouette
    static QByteArray serverIcon(const QColor& color); // a rounded square with a simple emblem
    static QByteArray photo(const QColor& sky, const QColor& ground, int width, int height); // a landscape
    // One colour over width x height pixels (RGBA): a small file that decodes to a very large image.
    static QByteArray plainPng(const QColor& color, int width, int height);
};
