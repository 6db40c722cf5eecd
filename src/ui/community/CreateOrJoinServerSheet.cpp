/*
 * A sheet with two titled groups. One creates a server from a name, a template and a public
 * toggle; the other joins by invite code or link. Each group's button is enabled by its own field
 * alone, and updateEnabled recomputes both on any edit. A click copies the relevant inputs,
 * dismisses the sheet, and then calls createServer or joinInvite on the store, so the store never
 * reads the sheet's widgets.
 */
#include "ui/community/CreateOrJoinServerSheet.h"

#include "core/ZorvikStore.h"
#include "ui/community/SheetInput.h"
#include "ui/kit/CheckToggle.h"
#include "ui/kit/ChoicePicker.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/TintedButton.h"
#include "ui/kit/TitledGroup.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The strings are char16_t literals so the table can be constexpr; they become QString only when
// the picker is filled.
struct Template
{
    const char16_t* label;
    const char16_t* tag;
};

// The label is shown; the tag is what the server knows.
constexpr Template templates[] = {
    {u"Leer", u"blank"}, {u"Gaming", u"gaming"}, {u"Community", u"community"}, {u"Projekt", u"study"}};

// The picker starts on the entry whose tag equals this, here "Gaming"; it must match one of the
// tags above.
const QString initialTemplate = QStringLiteral("gaming");

} // namespace

CreateOrJoinServerSheet::CreateOrJoinServerSheet(ZorvikStore& store, QWidget* parent)
    : SheetColumn(QStringLiteral("Server hinzufügen"), 420, 16, parent), m_store(store)
{
    auto* close = new TintedButton(QStringLiteral("Schließen"), TintedButton::Style::bordered, this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto* header = new QHBoxLayout;
    header->addWidget(titleLabel(), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(close, 0, Qt::AlignVCenter);
    column()->addLayout(header);

    // Creating.
    auto* createGroup = new TitledGroup(QStringLiteral("Neuen Server erstellen"), this);
    createGroup->setObjectName(QStringLiteral("createGroup"));
    // The create group's widgets are children of its plate, and the layout set on the plate
    // arranges them.
    m_serverName = new NativeField(QString(), QStringLiteral("Servername"), createGroup->plate());
    m_serverName->setObjectName(QStringLiteral("serverNameField"));

    auto* templateLabel = new QLabel(QStringLiteral("Vorlage"), createGroup->plate());
    templateLabel->setTextFormat(Qt::PlainText);
    templateLabel->setFont(ZorvikFont::system(13));
    m_template = new ChoicePicker(createGroup->plate());
    m_template->setObjectName(QStringLiteral("templatePicker"));
    m_template->setAccessibleName(templateLabel->text());
    templateLabel->setBuddy(m_template);
    // Entries are added in table order, so the shown order is Leer, Gaming, Community, Projekt.
    for (const Template& entry : templates)
        m_template->addItem(QString::fromUtf16(entry.label), QString::fromUtf16(entry.tag));
    m_template->setCurrentIndex(m_template->findData(initialTemplate));
    m_template->setMinimumHeight(m_serverName->lineEdit()->sizeHint().height()); // as tall as the field
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(templateLabel);
    templateRow->addWidget(m_template, 1);

    m_isPublic = new CheckToggle(QStringLiteral("Öffentlich auffindbar"), createGroup->plate());
    m_isPublic->setObjectName(QStringLiteral("publicToggle"));

    m_create =
        new TintedButton(QStringLiteral("Erstellen"), TintedButton::Style::prominent, createGroup->plate());
    m_create->setObjectName(QStringLiteral("createButton"));

    // The create group's contents get an 8-pixel margin and 9-pixel spacing; the field comes
    // first, then the template row, then the toggle and the button aligned left.
    auto* createColumn = new QVBoxLayout(createGroup->plate());
    createColumn->setContentsMargins(8, 8, 8, 8);
    createColumn->setSpacing(9);
    createColumn->addWidget(m_serverName);
    createColumn->addLayout(templateRow);
    createColumn->addWidget(m_isPublic, 0, Qt::AlignLeft);
    createColumn->addWidget(m_create, 0, Qt::AlignLeft);
    column()->addWidget(createGroup);

    // Joining.
    auto* joinGroup = new TitledGroup(QStringLiteral("Per Einladung beitreten"), this);
    joinGroup->setObjectName(QStringLiteral("joinGroup"));
    m_inviteCode = new NativeField(QString(), QStringLiteral("Code oder Link"), joinGroup->plate());
    m_inviteCode->setObjectName(QStringLiteral("inviteCodeField"));
    m_join =
        new TintedButton(QStringLiteral("Beitreten"), TintedButton::Style::prominent, joinGroup->plate());
    m_join->setObjectName(QStringLiteral("joinButton"));
    // The invite field stretches and the join button keeps its own width on the same row.
    auto* joinRow = new QHBoxLayout(joinGroup->plate());
    joinRow->setContentsMargins(8, 8, 8, 8);
    joinRow->addWidget(m_inviteCode, 1, Qt::AlignVCenter);
    joinRow->addWidget(m_join, 0, Qt::AlignVCenter);
    column()->addWidget(joinGroup);

    connect(close, &QAbstractButton::clicked, this, &CreateOrJoinServerSheet::dismiss);
    connect(m_create, &QAbstractButton::clicked, this, &CreateOrJoinServerSheet::create);
    connect(m_join, &QAbstractButton::clicked, this, &CreateOrJoinServerSheet::join);
    // Both fields drive the same slot, so an edit in either field re-evaluates both buttons.
    for (const NativeField* field : {m_serverName, m_inviteCode})
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &CreateOrJoinServerSheet::updateEnabled);
    // The keyboard starts in the name and leaves the header's button for last.
    setTabOrder(m_serverName->lineEdit(), m_template);
    setTabOrder(m_template, m_isPublic);
    setTabOrder(m_isPublic, m_create);
    setTabOrder(m_create, m_inviteCode->lineEdit());
    setTabOrder(m_inviteCode->lineEdit(), m_join);
    setTabOrder(m_join, close);
    // Focus starts in the server name, the first stop of the chain set above.
    m_serverName->lineEdit()->setFocus();
    updateEnabled();
    applyTheme();
}

void CreateOrJoinServerSheet::applyTheme()
{
    // "Beitreten" keeps the default tint.
    m_create->setTint(widgetTheme(this).accent());
}

void CreateOrJoinServerSheet::updateEnabled()
{
    // The two checks are independent: an empty server name leaves joining possible, and the
    // reverse holds too.
    m_create->setEnabled(SheetInput::hasContent(m_serverName->text()));
    m_join->setEnabled(SheetInput::hasContent(m_inviteCode->text()));
}

void CreateOrJoinServerSheet::create()
{
    // Everything is read before the sheet goes; the store gets the name as typed.
    const QString name = m_serverName->text();
    // The item's data is the tag, so picking "Projekt" sends "study".
    const QString templateTag = m_template->currentData().toString();
    // The toggle's state is read here, before dismiss(), and passed along as the public flag.
    const bool isPublic = m_isPublic->isChecked();
    // A local reference, so the store call after dismiss() reads no member of the sheet.
    ZorvikStore& store = m_store;
    dismiss();
    store.createServer(name, templateTag, isPublic);
}

void CreateOrJoinServerSheet::join()
{
    // The store trims and takes the code out of a link itself.
    const QString code = m_inviteCode->text();
    // Same as in create: the code is copied and the store held locally before the sheet is
    // dismissed.
    ZorvikStore& store = m_store;
    dismiss();
    store.joinInvite(code);
}
