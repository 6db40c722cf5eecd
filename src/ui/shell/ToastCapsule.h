#pragma once

#include "FloatingCard.h"

class QLabel;
class ZorvikStore;

// The short status line in a capsule near the bottom edge; shown while the store holds a toast text.
class ToastCapsule : public FloatingCard
{
    Q_OBJECT
public:
    explicit ToastCapsule(ZorvikStore& store, QWidget* parent = nullptr);

    QString text() const;

private:
    void refresh();
    void applyTheme();

    ZorvikStore& m_store;
    QLabel* m_label;
};
