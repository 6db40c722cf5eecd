#pragma once

#include "ui/kit/FloatingCard.h"

#include <QString>

class QLabel;
class QPushButton;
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

private:
    void refresh();
    void applyTheme();

    ZorvikStore& m_store;
    QString m_channelId; // the channel the banner announces
    QLabel* m_symbol;
    WrappingLabel* m_title;
    QPushButton* m_accept;
    QPushButton* m_decline;
};
