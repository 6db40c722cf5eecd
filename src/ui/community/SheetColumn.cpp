/*
 * Sets up the column that the sheets share and forwards palette changes to the subclasses'
 * applyTheme.
 */
#include "ui/community/SheetColumn.h"

#include "ui/style/ZorvikFont.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

SheetColumn::SheetColumn(const QString& title, int width, int spacing, QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_title(new QLabel(title, this))
{
    setFixedWidth(width);
    setWindowTitle(title); // the name of the window the sheet is presented in
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(spacing);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(16, QFont::Bold));
}

void SheetColumn::dismiss()
{
    // window() is the top-level window the sheet sits in, so this closes the whole presented
    // window, not only this widget.
    window()->close();
}

void SheetColumn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}
