#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

class AuthCard;
class AuthSubmitButton;
class NativeField;
class QAbstractButton;
class QLabel;
class SegmentedControl;
class ThemeSwatch;
class ZorvikPrismLogo;
class ZorvikStore;

// The signed-out screen: one centred card to sign in or register, pick a theme and park an invite code.
// A window too small for the whole card scrolls it rather than squeezing it.
class NativeAuthScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NativeAuthScreen(ZorvikStore& store, QWidget* parent = nullptr);

    // Starts one sign-in or registration unless one is running; called by the button and by Return
    // in the password field.
    void submit();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode
    {
        login,
        registration
    };

    QWidget* buildHeader();
    QWidget* buildModeRow();
    QAbstractButton* registerTab() const;
    void setMode(Mode mode);
    void setBusy(bool busy);
    void updateSubmitEnabled();
    void showAuthError();
    void applyColors();
    QCoro::Task<> runSubmission();

    ZorvikStore& m_store;
    Mode m_mode = Mode::login;
    bool m_busy = false;
    bool m_shown = false;

    AuthCard* m_card = nullptr;
    ZorvikPrismLogo* m_logo = nullptr;
    QLabel* m_title = nullptr;
    SegmentedControl* m_modeTabs = nullptr;
    NativeField* m_username;
    NativeField* m_displayName;
    NativeField* m_email;
    NativeField* m_password;
    NativeField* m_invite;
    QLabel* m_error;
    AuthSubmitButton* m_submit;
};
