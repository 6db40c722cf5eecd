#pragma once

#include <QList>
#include <QWidget>

class NativeField;
class NativeUpdater;
class QComboBox;
class QLabel;
class TintedButton;
class ZorvikStore;

// The settings sheet: the own profile and status, the colour theme, the application's updates, and
// signing out. The profile fields are filled from the signed-in user each time the sheet is shown;
// edits made while it is open stay.
class SettingsSheetView : public QWidget
{
    Q_OBJECT
public:
    SettingsSheetView(ZorvikStore& store, NativeUpdater& updater, QWidget* parent = nullptr);
    // With the updater every sheet shows (see updater()).
    explicit SettingsSheetView(ZorvikStore& store, QWidget* parent = nullptr);

    // The updater the sheets show: NativeUpdater::shared() unless replaced (tests).
    static NativeUpdater& updater();
    static void setUpdater(NativeUpdater* updater);

    // The status tag the picker holds; it keeps a tag the picker does not know.
    QString statusTag() const { return m_status; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillFromMe();
    void saveProfile();
    void signOut();
    void dismiss();
    void showUpdateState();
    void applyTheme();

    ZorvikStore& m_store;
    NativeUpdater& m_updater;
    QString m_status;
    QLabel* m_title;
    NativeField* m_displayName;
    QLabel* m_statusLabel;
    QComboBox* m_statusPicker;
    NativeField* m_customStatus;
    NativeField* m_bio;
    TintedButton* m_saveProfile;
    QList<TintedButton*> m_themeButtons;
    QLabel* m_updateStatus;
    TintedButton* m_checkButton;
    TintedButton* m_installButton;
    TintedButton* m_signOut;
    TintedButton* m_close;
};
