/*
 * A sheet with a type picker, a name field and cancel and create buttons, laid out in the column
 * SheetColumn provides. The create button's enabled state follows SheetInput::hasContent on the
 * name after every edit. A click reads the name and the picked segment's tag, dismisses the sheet
 * and only then calls the store's createChannel.
 */
#include "ui/community/CreateChannelSheet.h"

#include "core/ZorvikStore.h"
#include "ui/community/SheetInput.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CreateChannelSheet::CreateChannelSheet(ZorvikStore& store, QWidget* parent)
    : SheetColumn(QStringLiteral("Kanal erstellen"), 360, 14, parent), m_store(store),
      m_type(new SegmentedControl(this)),
      m_name(new NativeField(QString(), QStringLiteral("Kanalname"), this)),
      m_create(new TintedButton(QStringLiteral("Erstellen"), TintedButton::Style::prominent, this))
{
    column()->addWidget(titleLabel());

    auto* typeLabel = new QLabel(QStringLiteral("Typ"), this);
    typeLabel->setTextFormat(Qt::PlainText);
    typeLabel->setFont(ZorvikFont::system(13));
    m_type->setObjectName(QStringLiteral("channelTypePicker"));
    m_type->setAccessibleName(typeLabel->text());
    // The second argument of each segment is its tag; createChannel receives "text" or "voice",
    // never the shown label.
    m_type->addSegment(QStringLiteral("Textkanal"), QStringLiteral("text"));
    m_type->addSegment(QStringLiteral("Sprachraum"), QStringLiteral("voice"));
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_type, 1);
    column()->addLayout(typeRow);

    m_name->setObjectName(QStringLiteral("channelNameField"));
    column()->addWidget(m_name);

    auto* cancel = new TintedButton(QStringLiteral("Abbrechen"), TintedButton::Style::bordered, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_create->setObjectName(QStringLiteral("createButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel, 0, Qt::AlignVCenter);
    buttons->addWidget(m_create, 0, Qt::AlignVCenter);
    column()->addLayout(buttons);

    connect(cancel, &QAbstractButton::clicked, this, &CreateChannelSheet::dismiss);
    connect(m_create, &QAbstractButton::clicked, this, &CreateChannelSheet::create);
    // Only edits to the name re-check the button; changing the type does not.
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, &CreateChannelSheet::updateEnabled);
    // The focus chain is name, cancel, create; the type picker is not placed in it here.
    setTabOrder(m_name->lineEdit(), cancel);
    setTabOrder(cancel, m_create);
    m_name->lineEdit()->setFocus();
    // Run once so that the button's state matches the field before any typing.
    updateEnabled();
    applyTheme();
}

void CreateChannelSheet::applyTheme()
{
    m_create->setTint(widgetTheme(this).accent());
}

void CreateChannelSheet::updateEnabled()
{
    m_create->setEnabled(SheetInput::hasContent(m_name->text()));
}

void CreateChannelSheet::create()
{
    // Everything is read before the sheet goes; the store gets the name as typed.
    const QString name = m_name->text();
    const QString type = m_type->currentTag();
    // The store is held in a local reference so that the call after dismiss() reads no member of
    // the sheet.
    ZorvikStore& store = m_store;
    dismiss();
    store.createChannel(name, type);
}
