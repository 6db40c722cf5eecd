#pragma once

#include <QWidget>

class QLabel;

// A titled group: a small heading over a filled, outlined plate that holds the content. The owner
// gives the plate its layout; the plate's margins are the owner's.
class TitledGroup : public QWidget
{
    Q_OBJECT
public:
    enum class Fill
    {
        wash,    // a faint wash of the text colour (a sheet's sections)
        sidebar, // the sidebar colour (the settings' groups)
    };

    explicit TitledGroup(const QString& title, QWidget* parent = nullptr, Fill fill = Fill::wash);

    QString title() const;
    QWidget* plate() const { return m_plate; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_title;
    QWidget* m_plate;
};
