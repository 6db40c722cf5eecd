#pragma once

#include "model/ZorvikAttachment.h"

#include <QWidget>

class QLabel;
class SymbolView;
class SymbolButton;

// A file uploaded for the next message, shown in the composer with a "✕" that takes it off the list.
class AttachmentChipItem : public QWidget
{
    Q_OBJECT
public:
    explicit AttachmentChipItem(const ZorvikAttachment& attachment, QWidget* parent = nullptr);

    SymbolButton* removeButton() const { return m_remove; }
    QString nameText() const;

Q_SIGNALS:
    void removeRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    QString m_id;
    SymbolView* m_clip;
    QLabel* m_name;
    SymbolButton* m_remove;
};
