#pragma once

#include "model/ZorvikDiscoverServer.h"

#include <QWidget>

class ElidedLabel;
class QLabel;
class TintedButton;
class ZorvikStore;

// One public server in the directory: its coloured monogram, name, member count, a two-line
// description and the button that joins (or opens) it.
class DiscoverServerCard : public QWidget
{
    Q_OBJECT
public:
    DiscoverServerCard(ZorvikStore& store, const ZorvikDiscoverServer& entry, QWidget* parent = nullptr);

    const ZorvikDiscoverServer& entry() const { return m_entry; }
    void setEntry(const ZorvikDiscoverServer& entry);

    QWidget* icon() const { return m_icon; }
    QString monogram() const;
    ElidedLabel* nameLabel() const { return m_name; }
    QLabel* countLabel() const { return m_count; }
    ElidedLabel* descriptionLabel() const { return m_description; }
    TintedButton* joinButton() const { return m_join; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showEntry();

    ZorvikStore& m_store;
    ZorvikDiscoverServer m_entry;
    QWidget* m_icon;
    ElidedLabel* m_name;
    QLabel* m_count;
    ElidedLabel* m_description;
    TintedButton* m_join;
};
