#pragma once

#include "ui/kit/FloatingCard.h"

class WrappingLabel;
class ZorvikStore;

// The short status line in a capsule near the bottom edge; shown while the store holds a toast text.
// A text too long for the window wraps.
class ToastCapsule : public FloatingCard
{
    Q_OBJECT
public:
    explicit ToastCapsule(ZorvikStore& store, QWidget* parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();

    ZorvikStore& m_store;
    WrappingLabel* m_label;
};
