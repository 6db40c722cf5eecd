#pragma once

#include "StoreFixture.h"
#include "ui/kit/RemoteImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace zorvik::test {

// A store fixture whose cache is also the one every image view loads its pictures through.
struct ViewFixture : StoreFixture
{
    ViewFixture() { RemoteImageLoader::setCache(cache.get()); }
    ~ViewFixture()
    {
        RemoteImageLoader::setCache(nullptr);
        // A picture load still on its way resumes in the cache it started from, after the views
        // are gone; that cache is left alive for the rest of the run (deliberately never freed, as
        // it would be too late once the application object is gone), or the next test would meet
        // it freed.
        static_cast<void>(cache.release());
    }
    ViewFixture(const ViewFixture&) = delete;
    ViewFixture& operator=(const ViewFixture&) = delete;
};

// A PNG answer for a scripted picture route.
inline ScriptedAnswer pictureAnswer(const QImage& image, int delayMs = 0)
{
    ScriptedAnswer answer;
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    answer.contentType = "image/png";
    answer.delayMs = delayMs;
    return answer;
}

// Saves what the widget shows to <build>/screenshots/<name>.png.
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

} // namespace zorvik::test
