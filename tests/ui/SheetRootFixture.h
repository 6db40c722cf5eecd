#pragma once

// A signed-in store on the demo workspace, a root view showing it, and an updater for the settings sheet
// to show: what the sheet tests open their sheets on.
#include "../update/UpdaterFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QCoroTask>
#include <memory>

namespace zorvik::test {

struct SheetRootFixture
{
    ViewFixture f;
    UpdaterFixture releases{f.server};
    std::unique_ptr<NativeUpdater> updater = releases.makeUpdater();
    std::unique_ptr<ZorvikStore> store;
    std::unique_ptr<ZorvikRootView> root;

    SheetRootFixture()
    {
        SettingsSheetView::setUpdater(updater.get());
        f.keychain.items.insert(QStringLiteral("session_token"),
                                f.server.issueSessionFor(QStringLiteral("anna")));
        store = f.makeStore();
        QCoro::waitFor(store->bootstrap());
        root = std::make_unique<ZorvikRootView>(*store);
        root->resize(1240, 800);
        root->show();
    }
    ~SheetRootFixture()
    {
        root.reset();
        SettingsSheetView::setUpdater(nullptr);
    }
    SheetRootFixture(const SheetRootFixture&) = delete;
    SheetRootFixture& operator=(const SheetRootFixture&) = delete;
};

} // namespace zorvik::test
