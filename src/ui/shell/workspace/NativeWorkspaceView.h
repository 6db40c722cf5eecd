#pragma once

#include "core/ZorvikStore.h"

#include <QPointer>
#include <QWidget>

class MainStageColumn;

// The signed-in window: server rail, sidebar, main stage and, when asked for, the right panel,
// side by side with thin dividers between them.
class NativeWorkspaceView : public QWidget
{
    Q_OBJECT
public:
    explicit NativeWorkspaceView(ZorvikStore& store, QWidget* parent = nullptr);

    QWidget* railColumn() const { return m_rail; }
    QWidget* sidebarColumn() const { return m_sidebar; }
    MainStageColumn* stageColumn() const { return m_stage; }
    QWidget* rightPanelColumn() const { return m_rightPanel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRightPanel(RightSidebarMode mode);
    QWidget* createDivider();

    ZorvikStore& m_store;
    QWidget* m_rail;
    QWidget* m_sidebar;
    MainStageColumn* m_stage;
    QPointer<QWidget> m_rightDivider;
    QPointer<QWidget> m_rightPanel;
};
