/*
 * Sets up a scroll area whose content widget holds a padded vertical column. Only vertical
 * scrolling is allowed, and the area, the viewport and the content paint no background.
 */
#include "ui/kit/ScrollColumn.h"

#include <QVBoxLayout>

ScrollColumn::ScrollColumn(const QMargins& padding, int spacing, QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget), m_column(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the column fills it.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area is not a tab stop; Tab goes to the controls in the column.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(spacing);
    setWidget(m_content);
    // setWidget() gives the content a background; the column behind shows through instead.
    m_content->setAutoFillBackground(false);
}
