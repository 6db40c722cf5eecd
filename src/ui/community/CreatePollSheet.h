#pragma once

#include "ui/community/SheetColumn.h"

#include <QStringList>

class TintedButton;
class NativeField;
class CheckToggle;
class ZorvikStore;

// Posts a poll with up to three options in the open conversation. Its inputs start empty each
// time it is presented; confirming closes it before the store is asked.
class CreatePollSheet : public SheetColumn
{
    Q_OBJECT
public:
    explicit CreatePollSheet(ZorvikStore& store, QWidget* parent = nullptr);

protected:
    void applyTheme() override;

private:
    // The options as they are sent: trimmed of spaces and tabs, the empty ones left out, in order.
    static QStringList pollOptions(const QStringList& typed);
    void updateEnabled();
    void send();

    ZorvikStore& m_store;
    NativeField* m_question;
    NativeField* m_option1;
    NativeField* m_option2;
    NativeField* m_option3;
    CheckToggle* m_multi;
    TintedButton* m_send;
};
