/*
 * Shows the active server's name as a painted bold line, with a chevron button at the right that
 * pops up the server menu. The owning column pushes the name in through setName, and the menu
 * actions call the store directly without reading the stored name. resizeEvent pins the button to
 * the right edge. paintEvent narrows the text box by the button width and spacing, so the name is
 * elided before it reaches the button.
 */
#include "ui/navigation/ServerHeaderView.h"

#include "model/ZorvikText.h"
#include "ui/kit/SymbolButton.h"
#include "ui/navigation/ServerMenu.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int padX = 14;
constexpr int headerHeight = 48;
constexpr int menuWidth = 22;
constexpr int spacing = 8;

} // namespace

ServerHeaderView::ServerHeaderView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_menuButton(new SymbolButton(QStringLiteral("chevron.down"), 11,
                                                                     QStringLiteral("Serveraktionen"), this)),
      m_menu(new ServerMenu(this))
{
    setObjectName(QStringLiteral("serverHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Sets the secondary tone, which the constructor call does not take.
    m_menuButton->setSymbol(QStringLiteral("chevron.down"), SymbolButton::Tone::secondary);
    // The button is 22 wide and one symbol row tall; resizeEvent and paintEvent both rely on that
    // 22.
    m_menuButton->setFixedSize(menuWidth, SymbolButton::rowSide);
    m_menuButton->setToolTip(QString()); // the menu has no help text; the name stays for screen readers

    // Each action reads the store's active server when it runs, not the one shown when the menu opened.
    connect(m_menu->addAction(QStringLiteral("Einladung kopieren")), &QAction::triggered, this,
            [this] { m_store.createInviteForActiveServer(); });
    connect(m_menu->addAction(QStringLiteral("Kanal erstellen …")), &QAction::triggered, this,
            [this] { m_store.setShowCreateChannelSheet(true); });
    // The separator sets the destructive leave entry apart from the two everyday actions.
    m_menu->addSeparator();
    connect(m_menu->addDestructiveAction(QStringLiteral("Server verlassen")), &QAction::triggered, this,
            [this] { m_store.leaveActiveServer(); });

    connect(m_menuButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
}

void ServerHeaderView::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The name is painted, so the accessible name carries it for screen readers.
    setAccessibleName(name);
    update();
}

QSize ServerHeaderView::sizeHint() const
{
    return {246, headerHeight};
}

QSize ServerHeaderView::minimumSizeHint() const
{
    return {0, headerHeight};
}

void ServerHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Example: at the default width of 246, the button sits at x = 246 − 14 − 22 = 210 and is
    // centred vertically in the 48-point height.
    m_menuButton->move(width() - padX - menuWidth, (height() - m_menuButton->height()) / 2);
}

void ServerHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ZorvikFont::system(14.5, QFont::Bold));
    painter.setPen(widgetTheme(this).textPrimary());
    // The text width is the widget width minus 28 of padding, 22 for the button and 8 of spacing:
    // 188 at the default width. qMax stops a very narrow header from producing a negative width.
    const QRectF box(padX, 0, qMax(0, width() - 2 * padX - menuWidth - spacing), height());
    painter.drawText(
        box, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(ZorvikText::oneLine(m_name), Qt::ElideRight, qFloor(box.width())));
}
