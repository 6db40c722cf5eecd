#include "ui/shell/overlays/SheetPresenter.h"

#include "core/ZorvikStore.h"
#include "ui/shell/overlays/SheetScrim.h"
#include "ui/shell/overlays/SheetWindow.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace {

constexpr QSize emptySheetSize(420, 280);

} // namespace

SheetPresenter::SheetPresenter(ZorvikStore& store, Getter getter, Setter setter, Signal changed, QString name,
                               ContentFactory content, QWidget* host)
    : QObject(host), m_store(store), m_getter(getter), m_setter(setter), m_name(std::move(name)),
      m_content(std::move(content)), m_host(host)
{
    connect(&m_store, changed, this, &SheetPresenter::sync);
    sync();
}

void SheetPresenter::sync()
{
    const bool wanted = (m_store.*m_getter)();
    if (wanted && !m_dialog) {
        open();
    } else if (!wanted && m_dialog) {
        QDialog* dialog = m_dialog;
        m_dialog = nullptr;
        dialog->close();
        dialog->deleteLater();
    }
}

void SheetPresenter::open()
{
    // A sheet opened from inside another one belongs to that one. Were both owned by the window
    // behind, Qt would take the sheet below for one blocked by that window and pass the keyboard on
    // to it as soon as the sheet on top took it.
    QWidget* owner = m_host;
    if (auto* top = qobject_cast<SheetWindow*>(QApplication::activeModalWidget()); top && top->isVisible()) {
        for (QWidget* up = top->parentWidget(); up; up = up->parentWidget()) {
            if (up == m_host)
                owner = top;
        }
    }
    auto* dialog = new SheetWindow(owner);
    dialog->setObjectName(m_name);
    // The window behind is dimmed while the sheet is open; the scrim goes with the dialog.
    auto* scrim = new SheetScrim(m_host);
    scrim->raise();
    scrim->show();
    connect(dialog, &QObject::destroyed, scrim, &QObject::deleteLater);
    connect(dialog, &QDialog::finished, scrim, &QWidget::hide);
    auto* box = new QVBoxLayout(dialog);
    box->setContentsMargins(0, 0, 0, 0);
    if (m_content) {
        QWidget* content = m_content(m_store, dialog);
        // A screen reader names the sheet by the title it shows.
        dialog->setWindowTitle(content->windowTitle());
        box->addWidget(content);
    } else
        dialog->resize(emptySheetSize);
    connect(dialog, &QDialog::finished, this, [this, dialog] { dismissed(dialog); });
    m_dialog = dialog;
    dialog->open();
}

void SheetPresenter::dismissed(QDialog* dialog)
{
    if (dialog != m_dialog)
        return; // closed because the flag went false already
    m_dialog = nullptr;
    dialog->deleteLater();
    (m_store.*m_setter)(false);
}
