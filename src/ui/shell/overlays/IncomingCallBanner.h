#pragma once

#include "ui/kit/FloatingCard.h"

#include <QString>

class SymbolView;
class TintedButton;
class WrappingLabel;
class ZorvikStore;

// The floating row that announces an incoming call, with "Annehmen" and "Ablehnen". It shows itself
// while the store holds an incoming call and acts on the channel it announced.
class IncomingCallBanner : public FloatingCard
{
    Q_OBJECT
public:
    explicit IncomingCallBanner(ZorvikStore& store, QWidget* parent = nullptr);

    void accept();
    void decline();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();

    ZorvikStore& m_store;
    QString m_channelId; // the channel the banner announces
    SymbolView* m_symbol;
    WrappingLabel* m_title;
    TintedButton* m_accept;
    TintedButton* m_decline;
};
