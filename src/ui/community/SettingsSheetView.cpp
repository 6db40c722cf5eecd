/*
 * Builds the settings sheet as one fixed-width column of header, profile, appearance, update and
 * footer parts, and wires each button to the store or the updater. The profile fields and the
 * status tag are filled from the store's signed-in user at construction and on each
 * non-spontaneous show, and they go back to the store only through the save button. The update row
 * follows the updater's signals and shows either the check button or the install button. The theme
 * buttons are tinted so that only the one for the current theme carries its accent.
 */
#include "ui/community/SettingsSheetView.h"

#include "core/ZorvikStore.h"
#include "ui/kit/ChoicePicker.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/TintedButton.h"
#include "ui/kit/TitledGroup.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"
#include "ui/style/ZorvikSignalColors.h"
#include "update/NativeUpdater.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 470;
constexpr int padding = 22;

// This is shared by the whole process. When it is set, sheets built afterwards with the
// two-argument constructor use it instead of the shared updater, while existing sheets keep the
// one they got.
NativeUpdater* replacementUpdater = nullptr;

struct StatusOption
{
    const char* label;
    const char* tag;
};
// Each entry pairs the picker's visible label with the tag that is stored as item data and sent
// when the profile is saved.
constexpr StatusOption statusOptions[] = {
    {"Online", "online"}, {"Abwesend", "idle"}, {"Bitte nicht stören", "dnd"}, {"Unsichtbar", "invisible"}};

// Gives the field an object name to find it by, and gives its line edit the label as accessible
// name.
NativeField* profileField(const QString& label, const char* name, QWidget* parent)
{
    auto* field = new NativeField(label, label, parent);
    field->setObjectName(QLatin1String(name));
    field->lineEdit()->setAccessibleName(label);
    return field;
}

// A group's content sits on its plate, a little in from the outline.
QBoxLayout* groupContent(TitledGroup* group, QBoxLayout* layout)
{
    group->plate()->setLayout(layout);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    return layout;
}

} // namespace

// The updater is chosen once, here, so a later setUpdater does not reach this sheet.
SettingsSheetView::SettingsSheetView(ZorvikStore& store, QWidget* parent)
    : SettingsSheetView(store, updater(), parent)
{}

SettingsSheetView::SettingsSheetView(ZorvikStore& store, NativeUpdater& updater, QWidget* parent)
    : QWidget(parent), m_store(store), m_updater(updater)
{
    setObjectName(QStringLiteral("settingsSheetView"));
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("Einstellungen"), this);
    setWindowTitle(m_title->text()); // the name of the window the sheet is presented in
    m_title->setFont(ZorvikFont::system(17, QFont::Bold));
    m_close = new TintedButton(QStringLiteral("Schließen"), TintedButton::Style::bordered, this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_close);
    column->addLayout(header);

    auto* profile = new TitledGroup(QStringLiteral("Profil"), this, TitledGroup::Fill::sidebar);
    m_displayName = profileField(QStringLiteral("Anzeigename"), "displayNameField", profile);
    m_statusLabel = new QLabel(QStringLiteral("Status"), profile);
    m_statusLabel->setFont(ZorvikFont::system(11.5, QFont::DemiBold));
    m_statusPicker = new ChoicePicker(profile);
    m_statusPicker->setObjectName(QStringLiteral("statusPicker"));
    m_statusPicker->setAccessibleName(QStringLiteral("Status"));
    m_statusPicker->setCursor(Qt::PointingHandCursor);
    m_statusPicker->setFont(ZorvikFont::system(13));
    // The picker is matched to a line edit's preferred height so that it lines up with the fields
    // above and below it.
    m_statusPicker->setMinimumHeight(m_displayName->lineEdit()->sizeHint().height());
    for (const StatusOption& option : statusOptions)
        m_statusPicker->addItem(QString::fromUtf8(option.label), QString::fromLatin1(option.tag));
    m_customStatus = profileField(QStringLiteral("Status-Notiz"), "customStatusField", profile);
    m_bio = profileField(QStringLiteral("Über mich"), "bioField", profile);
    m_saveProfile =
        new TintedButton(QStringLiteral("Profil speichern"), TintedButton::Style::prominent, profile);
    m_saveProfile->setObjectName(QStringLiteral("saveProfileButton"));
    QBoxLayout* profileColumn = groupContent(profile, new QVBoxLayout);
    profileColumn->addWidget(m_displayName);
    auto* statusBox = new QVBoxLayout;
    statusBox->setSpacing(5);
    statusBox->addWidget(m_statusLabel);
    statusBox->addWidget(m_statusPicker);
    profileColumn->addLayout(statusBox);
    profileColumn->addWidget(m_customStatus);
    profileColumn->addWidget(m_bio);
    profileColumn->addWidget(m_saveProfile, 0, Qt::AlignLeft);
    column->addWidget(profile);

    auto* appearance = new TitledGroup(QStringLiteral("Darstellung"), this, TitledGroup::Fill::sidebar);
    QBoxLayout* appearanceRow = groupContent(appearance, new QHBoxLayout);
    for (const ZorvikTheme& option : ZorvikTheme::allCases()) {
        auto* button = new TintedButton(option.title(), TintedButton::Style::prominent, appearance);
        // Each button's object name carries its theme's raw value. The order of this loop is also
        // the order that applyTheme relies on to pair buttons with themes.
        button->setObjectName(QStringLiteral("theme-") + option.rawValue());
        connect(button, &TintedButton::clicked, this, [this, option] { m_store.setTheme(option); });
        appearanceRow->addWidget(button);
        m_themeButtons.append(button);
    }
    appearanceRow->addStretch();
    column->addWidget(appearance);

    auto* updates =
        new TitledGroup(QStringLiteral("Anwendung & Auto-Update"), this, TitledGroup::Fill::sidebar);
    QBoxLayout* updatesRow = groupContent(updates, new QHBoxLayout);
    // A long path wraps, inside a word where it must, so that all of it stays readable.
    m_updateStatus = new ElidedLabel(0, updates);
    m_updateStatus->setObjectName(QStringLiteral("updateStatus"));
    m_updateStatus->setFont(ZorvikFont::system(12.5));
    m_checkButton = new TintedButton(QStringLiteral("Prüfen"), TintedButton::Style::bordered, updates);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_installButton =
        new TintedButton(QStringLiteral("Jetzt installieren"), TintedButton::Style::prominent, updates);
    m_installButton->setObjectName(QStringLiteral("installButton"));
    updatesRow->addWidget(m_updateStatus, 1, Qt::AlignVCenter);
    updatesRow->addWidget(m_checkButton);
    updatesRow->addWidget(m_installButton);
    column->addWidget(updates);

    auto* footer = new QHBoxLayout;
    m_signOut = new TintedButton(QStringLiteral("Abmelden"), TintedButton::Style::bordered, this);
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    footer->addWidget(m_signOut);
    footer->addStretch();
    column->addLayout(footer);

    connect(m_close, &TintedButton::clicked, this, &SettingsSheetView::dismiss);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the picker in
    // fillFromMe never overwrites m_status.
    connect(m_statusPicker, &QComboBox::activated, this,
            [this](int index) { m_status = m_statusPicker->itemData(index).toString(); });
    connect(m_saveProfile, &TintedButton::clicked, this, &SettingsSheetView::saveProfile);
    connect(m_checkButton, &TintedButton::clicked, this, [this] { m_updater.checkForUpdates(false); });
    connect(m_installButton, &TintedButton::clicked, this, [this] { m_updater.downloadAndApplyUpdate(); });
    connect(m_signOut, &TintedButton::clicked, this, &SettingsSheetView::signOut);
    // Both signals lead to the same refresh, so the status text and the choice of button stay in
    // step with the updater.
    connect(&m_updater, &NativeUpdater::statusTextChanged, this, &SettingsSheetView::showUpdateState);
    connect(&m_updater, &NativeUpdater::availableVersionChanged, this, &SettingsSheetView::showUpdateState);

    fillFromMe();
    showUpdateState();
    applyTheme();
    // The keyboard starts in the first field and leaves the header's button for last.
    setTabOrder(m_signOut, m_close);
    m_displayName->lineEdit()->setFocus();
}

NativeUpdater& SettingsSheetView::updater()
{
    return replacementUpdater ? *replacementUpdater : NativeUpdater::shared();
}

void SettingsSheetView::setUpdater(NativeUpdater* updater)
{
    replacementUpdater = updater;
}

void SettingsSheetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows that the program asks for refill the fields. A spontaneous show, such as the
    // window system restoring a minimised window, keeps what the user typed.
    if (!event->spontaneous())
        fillFromMe();
}

void SettingsSheetView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void SettingsSheetView::fillFromMe()
{
    const std::optional<ZorvikUser>& me = m_store.me();
    const auto show = [](NativeField* field, const QString& text) {
        field->lineEdit()->setText(text);
        field->lineEdit()->setCursorPosition(0); // a long text shows its beginning
    };
    show(m_displayName, me ? me->display_name : QString());
    // Without a signed-in user, or with no status stored, the tag falls back to online.
    m_status = me ? me->status.value_or(QStringLiteral("online")) : QStringLiteral("online");
    // An unknown tag, for example a stored "away", gives index -1. The picker then shows no choice
    // while m_status keeps "away", and a save sends it unchanged.
    m_statusPicker->setCurrentIndex(m_statusPicker->findData(m_status)); // -1 for an unknown tag
    show(m_customStatus, me ? me->custom_status.value_or(QString()) : QString());
    show(m_bio, me ? me->bio.value_or(QString()) : QString());
}

// Sends all four values in one call, with the status as the tag that m_status holds rather than
// the picker's current text.
void SettingsSheetView::saveProfile()
{
    // As typed: no trimming, and an emptied field is sent empty.
    m_store.updateProfile(m_displayName->text(), m_status, m_customStatus->text(), m_bio->text());
}

void SettingsSheetView::signOut()
{
    // The store is taken into a local first, so logout runs through it rather than through this
    // sheet's member after dismiss has cleared the flag that shows the sheet.
    ZorvikStore& store = m_store;
    dismiss();
    store.logout();
}

void SettingsSheetView::dismiss()
{
    // Closing is left to whatever reacts to the store's flag; nothing here hides the widget.
    m_store.setShowSettingsSheet(false);
}

void SettingsSheetView::showUpdateState()
{
    m_updateStatus->setText(m_updater.statusText());
    // An available version switches the row from checking to installing, so exactly one of the two
    // buttons is visible.
    const bool found = m_updater.availableVersion().has_value();
    m_installButton->setVisible(found);
    m_checkButton->setVisible(!found);
}

void SettingsSheetView::applyTheme()
{
    // The colours come from the theme the widget resolves, so a palette change re-runs this and
    // re-tints everything that does not follow the palette by itself.
    const ZorvikTheme theme = widgetTheme(this);
    ZorvikPalette::setTextColour(m_statusLabel, theme.textSecondary());
    // The picker sits on the same plate colour as the fields around it.
    QPalette pickerPalette = m_statusPicker->palette();
    pickerPalette.setColor(QPalette::Button, theme.bgSidebar());
    pickerPalette.setColor(QPalette::ButtonText, theme.textPrimary());
    m_statusPicker->setPalette(pickerPalette);
    ZorvikPalette::setTextColour(m_updateStatus, theme.textPrimary());
    m_saveProfile->setTint(theme.accent());
    m_installButton->setTint(theme.accent());
    // The sign-out text is red in every theme.
    m_signOut->setTextColor(ZorvikSignalColors::red());
    // The themes not in use stay in the background.
    const QColor gray = withAlpha(ZorvikSignalColors::offlineGray(), 0.35);
    // Buttons and themes are paired by index, which holds because the constructor appended one
    // button per theme in allCases order. Only the button of the theme in use gets its accent; the
    // others get the translucent gray.
    for (int i = 0; i < m_themeButtons.size(); ++i) {
        const ZorvikTheme option = ZorvikTheme::allCases().at(i);
        m_themeButtons[i]->setTint(option == theme ? option.accent() : gray);
    }
}
