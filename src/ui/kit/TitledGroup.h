#pragma once

#include <QWidget>

class QLabel;

// A titled group: a small heading over a softly filled, outlined plate that holds the content.
// The owner gives the plate its layout; the plate's margins are the owner's.
class TitledGroup : public QWidget
{
    Q_OBJECT
public:
    TitledGroup(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    QWidget* plate() const { return m_plate; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_title;
    QWidget* m_plate;
};
