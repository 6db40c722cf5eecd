/*
 * A sheet with a question, three option fields and a multiple-choice toggle. The send button needs
 * the question and the first two options to be non-empty. Sending cleans the three options through
 * pollOptions, dismisses the sheet, and then passes the question, the cleaned list and the toggle
 * state to sendPoll.
 */
#include "ui/community/CreatePollSheet.h"

#include "core/ZorvikStore.h"
#include "ui/community/SheetInput.h"
#include "ui/kit/CheckToggle.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/WidgetTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CreatePollSheet::CreatePollSheet(ZorvikStore& store, QWidget* parent)
    : SheetColumn(QStringLiteral("Abstimmung"), 380, 11, parent), m_store(store)
{
    column()->addWidget(titleLabel());

    // Each call creates a field, appends it to the column and hooks its edits to updateEnabled, so
    // the call order below is the on-screen order.
    const auto addField = [&](const QString& placeholder, const QString& objectName) {
        auto* field = new NativeField(QString(), placeholder, this);
        field->setObjectName(objectName);
        column()->addWidget(field);
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &CreatePollSheet::updateEnabled);
        return field;
    };
    m_question = addField(QStringLiteral("Frage"), QStringLiteral("questionField"));
    m_option1 = addField(QStringLiteral("Option 1"), QStringLiteral("option1Field"));
    m_option2 = addField(QStringLiteral("Option 2"), QStringLiteral("option2Field"));
    // Option 3 is optional only because updateEnabled ignores it; pollOptions drops it when it is
    // left empty.
    m_option3 = addField(QStringLiteral("Option 3 (optional)"), QStringLiteral("option3Field"));

    m_multi = new CheckToggle(QStringLiteral("Mehrfachauswahl"), this);
    m_multi->setObjectName(QStringLiteral("multiToggle"));
    column()->addWidget(m_multi, 0, Qt::AlignLeft);

    auto* cancel = new TintedButton(QStringLiteral("Abbrechen"), TintedButton::Style::bordered, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_send = new TintedButton(QStringLiteral("Senden"), TintedButton::Style::prominent, this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel, 0, Qt::AlignVCenter);
    buttons->addWidget(m_send, 0, Qt::AlignVCenter);
    column()->addLayout(buttons);

    connect(cancel, &QAbstractButton::clicked, this, &CreatePollSheet::dismiss);
    connect(m_send, &QAbstractButton::clicked, this, &CreatePollSheet::send);
    m_question->lineEdit()->setFocus();
    updateEnabled();
    applyTheme();
}

// Keeps the typed order, trims each entry with SheetInput::trimmedOfSpacesAndTabs and drops those
// left empty, so {"Ja", "Nein", ""} gives {"Ja", "Nein"}.
QStringList CreatePollSheet::pollOptions(const QStringList& typed)
{
    QStringList options;
    for (const QString& option : typed) {
        const QString trimmed = SheetInput::trimmedOfSpacesAndTabs(option);
        // An option the check in updateEnabled accepted can still be dropped here when it is left
        // empty after trimming, so the list may end up with fewer than two entries.
        if (!trimmed.isEmpty())
            options.append(trimmed);
    }
    return options;
}

void CreatePollSheet::applyTheme()
{
    m_send->setTint(widgetTheme(this).accent());
}

void CreatePollSheet::updateEnabled()
{
    // Typed is enough here, spaces included; blank options are dropped when sending.
    m_send->setEnabled(!m_question->text().isEmpty() && !m_option1->text().isEmpty() &&
                       !m_option2->text().isEmpty());
}

void CreatePollSheet::send()
{
    // Everything is read before the sheet goes; the question is sent as typed.
    const QStringList options = pollOptions({m_option1->text(), m_option2->text(), m_option3->text()});
    const QString question = m_question->text();
    const bool multi = m_multi->isChecked();
    // A local reference, so sendPoll after dismiss() reads no member of the sheet.
    ZorvikStore& store = m_store;
    dismiss();
    // The third argument is the state of the multiple-choice toggle at the moment of sending.
    store.sendPoll(question, options, multi);
}
