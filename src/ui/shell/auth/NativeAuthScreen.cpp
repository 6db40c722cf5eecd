#include "ui/shell/auth/NativeAuthScreen.h"

#include "core/ZorvikStore.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/ThemeSwatch.h"
#include "ui/kit/ZorvikPrismLogo.h"
#include "ui/shell/auth/AuthCard.h"
#include "ui/shell/auth/AuthSubmitButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int cardWidth = 410;
constexpr int cardPadding = 32;
constexpr int cardSpacing = 24;
constexpr int logoSize = 38;
constexpr QLatin1String loginTag("login");
constexpr QLatin1String registrationTag("registration");

} // namespace

NativeAuthScreen::NativeAuthScreen(ZorvikStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    // The page centres the card and grows past the window when the card does not fit; the screen
    // keeps showing the backdrop behind it.
    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // the card's controls take the keyboard, not the page around them
    auto* page = new QWidget(scroll);
    m_card = new AuthCard(page);
    m_card->setObjectName(QStringLiteral("authCard"));
    m_card->setFixedWidth(cardWidth);
    m_card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // never shorter than its content

    m_username = new NativeField(QStringLiteral("Benutzername"), QStringLiteral("benutzername"), m_card);
    m_displayName = new NativeField(QStringLiteral("Anzeigename"), QStringLiteral("Anzeigename"), m_card);
    m_email = new NativeField(QStringLiteral("E-Mail (optional)"), QStringLiteral("Optional"), m_card);
    m_password = new NativeField(QStringLiteral("Passwort"), QString(8, QChar(0x2022)), m_card);
    m_invite = new NativeField(QStringLiteral("Einladungscode (optional)"),
                               QStringLiteral("Code oder /invite/") + QChar(0x2026), m_card);
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_displayName->setObjectName(QStringLiteral("displayNameField"));
    m_email->setObjectName(QStringLiteral("emailField"));
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_invite->setObjectName(QStringLiteral("inviteField"));

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    for (NativeField* field : {m_username, m_displayName, m_email, m_password, m_invite})
        fields->addWidget(field);

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("authErrorLine"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(ZorvikFont::system(12, QFont::Medium));
    ZorvikPalette::setTextColour(m_error, ZorvikSignalColors::errorRed());

    m_submit = new AuthSubmitButton(m_card);
    m_submit->setObjectName(QStringLiteral("submitButton"));

    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    card->setSpacing(cardSpacing);
    card->addWidget(buildHeader(), 0, Qt::AlignLeft);
    card->addWidget(buildModeRow());
    card->addLayout(fields);
    card->addWidget(m_error);
    card->addWidget(m_submit);

    auto* centred = new QVBoxLayout(page);
    centred->setContentsMargins(cardSpacing, cardSpacing, cardSpacing, cardSpacing);
    centred->addWidget(m_card, 0, Qt::AlignCenter);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_submit, &QAbstractButton::clicked, this, &NativeAuthScreen::submit);
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &NativeAuthScreen::submit);
    connect(m_username->lineEdit(), &QLineEdit::textChanged, this, &NativeAuthScreen::updateSubmitEnabled);
    connect(m_password->lineEdit(), &QLineEdit::textChanged, this, &NativeAuthScreen::updateSubmitEnabled);

    connect(&store, &ZorvikStore::authErrorChanged, this, &NativeAuthScreen::showAuthError);
    connect(&store, &ZorvikStore::registrationOpenChanged, this,
            [this] { registerTab()->setVisible(m_store.registrationOpen()); });

    registerTab()->setVisible(store.registrationOpen());
    setMode(Mode::login);
    showAuthError();
    setBusy(false);
    applyColors();
}

QWidget* NativeAuthScreen::buildHeader()
{
    auto* header = new QWidget(m_card);
    m_logo = new ZorvikPrismLogo(logoSize, widgetTheme(this).accent(), header);
    m_title = new QLabel(QStringLiteral("Zorvik"), header);
    m_title->setFont(ZorvikFont::system(24, QFont::Bold));

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    return header;
}

QWidget* NativeAuthScreen::buildModeRow()
{
    auto* modeRow = new QWidget(m_card);
    m_modeTabs = new SegmentedControl(modeRow, SegmentedControl::Look::tabs);
    m_modeTabs->addSegment(QStringLiteral("Anmelden"), loginTag);
    m_modeTabs->addSegment(QStringLiteral("Registrieren"), registrationTag);
    m_modeTabs->segment(loginTag)->setObjectName(QStringLiteral("loginTab"));
    registerTab()->setObjectName(QStringLiteral("registerTab"));
    // The checked tab is the mode, however it was chosen (click, Space, a screen reader's toggle).
    connect(m_modeTabs, &SegmentedControl::currentTagChanged, this, [this](const QString& tag) {
        setMode(tag == registrationTag ? Mode::registration : Mode::login);
        m_store.setAuthError(std::nullopt);
    });
    // Choosing the tab already chosen still clears the error.
    for (const QLatin1String tag : {loginTag, registrationTag})
        connect(m_modeTabs->segment(tag), &QAbstractButton::clicked, this,
                [this] { m_store.setAuthError(std::nullopt); });

    auto* row = new QHBoxLayout(modeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_modeTabs, 0, Qt::AlignVCenter);
    row->addStretch(1);

    // The swatch widgets include their ring's outer half and room for the focus ring, so their gap is
    // narrower than between the dots.
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(7 - 2 - 4);
    auto* swatchGroup = new QButtonGroup(modeRow);
    for (const ZorvikTheme& t : ZorvikTheme::allCases()) {
        auto* swatch = new ThemeSwatch(t, modeRow);
        swatch->setObjectName(QStringLiteral("swatch-") + t.rawValue());
        swatchGroup->addButton(swatch);
        // The checked swatch is the theme, however it was chosen (click, Space, a screen reader's
        // toggle).
        connect(swatch, &QAbstractButton::toggled, this, [this, t](bool checked) {
            if (checked && m_store.theme() != t)
                m_store.setTheme(t);
        });
        swatches->addWidget(swatch, 0, Qt::AlignVCenter);
    }
    row->addLayout(swatches);
    return modeRow;
}

QAbstractButton* NativeAuthScreen::registerTab() const
{
    return m_modeTabs->segment(registrationTag);
}

void NativeAuthScreen::setMode(Mode mode)
{
    m_mode = mode;
    const bool registering = mode == Mode::registration;
    m_modeTabs->setCurrentTag(registering ? registrationTag : loginTag);
    // Hidden fields keep their texts for when the mode comes back.
    m_displayName->setVisible(registering);
    m_email->setVisible(registering);
    m_submit->setTitle(registering ? QStringLiteral("Konto erstellen") : QStringLiteral("Anmelden"));
}

void NativeAuthScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setBusy(busy);
    updateSubmitEnabled();
}

void NativeAuthScreen::updateSubmitEnabled()
{
    // Blanks count as content: the store trims, the button only asks whether anything was typed.
    m_submit->setEnabled(!m_busy && !m_username->text().isEmpty() && !m_password->text().isEmpty());
}

void NativeAuthScreen::showAuthError()
{
    const auto& error = m_store.authError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void NativeAuthScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The screen opens ready to type the user name, also after a sign-out, when the view that had the
    // keyboard has gone with the session.
    if (!std::exchange(m_shown, true))
        m_username->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void NativeAuthScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void NativeAuthScreen::applyColors()
{
    const ZorvikTheme theme = widgetTheme(this);
    m_logo->setAccent(theme.accent());
    ZorvikPalette::setTextColour(m_title, theme.textPrimary());
}

void NativeAuthScreen::submit()
{
    if (m_busy)
        return;
    setBusy(true);
    const QString invite = m_invite->text();
    // The store normalises codes and links when it joins; it gets the text as typed.
    if (!invite.trimmed().isEmpty())
        m_store.setPendingInviteCode(invite);
    runSubmission();
}

QCoro::Task<> NativeAuthScreen::runSubmission()
{
    // A successful sign-in replaces this screen before the awaited operation returns.
    QPointer<NativeAuthScreen> self(this);
    ZorvikStore& store = m_store;
    if (m_mode == Mode::login)
        co_await store.login(m_username->text(), m_password->text());
    else
        co_await store.registerAccount(m_username->text(), m_displayName->text(), m_email->text(),
                                       m_password->text());
    if (!self)
        co_return;
    setBusy(false);
}
