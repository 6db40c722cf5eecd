#pragma once

#include "core/ZorvikStore.h"

#include <QPointer>
#include <QWidget>

// The main stage: exactly one full view, chosen by the store's main area, filling the column.
class MainStageColumn : public QWidget
{
    Q_OBJECT
public:
    explicit MainStageColumn(ZorvikStore& store, QWidget* parent = nullptr);

    MainArea shownArea() const { return m_area; }
    QWidget* areaView() const { return m_view; }

private:
    void showArea(MainArea area);
    QWidget* createAreaView(MainArea area);

    ZorvikStore& m_store;
    MainArea m_area;
    QPointer<QWidget> m_view;
};
