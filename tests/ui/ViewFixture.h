#pragma once

#include "StoreFixture.h"
#include "TestSupport.h"
#include "core/ZorvikStore.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/style/WidgetTheme.h"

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
        // Loads still running would deliver into the next test's views.
        waitUntil([] { return RemoteImageLoader::loadsInFlight() == 0; });
        RemoteImageLoader::setCache(nullptr);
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

// Carries the store's theme into a widget's palette, as the root view does for the window, so a view
// shown on its own follows the theme too.
inline void followTheme(QWidget& widget, ZorvikStore& store)
{
    applyWidgetTheme(&widget, store.theme());
    QObject::connect(&store, &ZorvikStore::themeChanged, &widget,
                     [&widget, &store] { applyWidgetTheme(&widget, store.theme()); });
}

} // namespace zorvik::test
