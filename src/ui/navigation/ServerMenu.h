#pragma once

#include "ui/kit/ActionMenu.h"

// The server header's action menu: invite, new channel, and leaving drawn as the destructive entry.
class ServerMenu : public ActionMenu
{
    Q_OBJECT
public:
    explicit ServerMenu(QWidget* parent = nullptr);
};
