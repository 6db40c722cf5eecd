#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class ZorvikStore;

// Presents one modal sheet bound to one store flag: the flag turning true opens a freshly built
// sheet over the window, closing the sheet writes false, and the flag turning false closes it.
class SheetPresenter : public QObject
{
    Q_OBJECT
public:
    using Getter = bool (ZorvikStore::*)() const;
    using Setter = void (ZorvikStore::*)(bool);
    using Signal = void (ZorvikStore::*)();
    // Builds the sheet's content inside the dialog; none gives an empty sheet.
    using ContentFactory = std::function<QWidget*(ZorvikStore&, QWidget* parent)>;

    SheetPresenter(ZorvikStore& store, Getter getter, Setter setter, Signal changed, QString name,
                   ContentFactory content, QWidget* host);

    QDialog* dialog() const { return m_dialog; }

private:
    void sync();
    void open();
    void dismissed(QDialog* dialog);

    ZorvikStore& m_store;
    Getter m_getter;
    Setter m_setter;
    QString m_name;
    ContentFactory m_content;
    QWidget* m_host;
    QPointer<QDialog> m_dialog;
};
