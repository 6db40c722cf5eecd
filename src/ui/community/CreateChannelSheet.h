#pragma once

#include "ui/community/SheetColumn.h"

class TintedButton;
class NativeField;
class SegmentedControl;
class ZorvikStore;

// Adds a text or voice channel to the active server. Its inputs start empty each time it is
// presented; confirming closes it before the store is asked.
class CreateChannelSheet : public SheetColumn
{
    Q_OBJECT
public:
    explicit CreateChannelSheet(ZorvikStore& store, QWidget* parent = nullptr);

protected:
    void applyTheme() override;

private:
    void updateEnabled();
    void create();

    ZorvikStore& m_store;
    SegmentedControl* m_type;
    NativeField* m_name;
    TintedButton* m_create;
};
