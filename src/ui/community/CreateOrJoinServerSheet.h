#pragma once

#include "ui/community/SheetColumn.h"

class TintedButton;
class NativeField;
class CheckToggle;
class ChoicePicker;
class ZorvikStore;

// Creates a server from a template, or joins one by invite code or link. Its inputs start empty
// each time it is presented; confirming closes it before the store is asked.
class CreateOrJoinServerSheet : public SheetColumn
{
    Q_OBJECT
public:
    explicit CreateOrJoinServerSheet(ZorvikStore& store, QWidget* parent = nullptr);

protected:
    void applyTheme() override;

private:
    void updateEnabled();
    void create();
    void join();

    ZorvikStore& m_store;
    NativeField* m_serverName;
    ChoicePicker* m_template;
    CheckToggle* m_isPublic;
    TintedButton* m_create;
    NativeField* m_inviteCode;
    TintedButton* m_join;
};
