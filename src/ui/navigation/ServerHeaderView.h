#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class ServerMenu;
class SymbolButton;

// The selected server's name and its action menu (invite, new channel, leave). The actions work on
// whichever server is active when they are chosen.
class ServerHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit ServerHeaderView(ZorvikStore& store, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);

    SymbolButton* menuButton() const { return m_menuButton; }
    ServerMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikStore& m_store;
    QString m_name;
    SymbolButton* m_menuButton;
    ServerMenu* m_menu;
};
