#pragma once

#include "clientshell/systems/SystemDiscovery.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

// "Auto Configuration": offers the systems the discovery found, each checked. OK
// configures the checked ones in list order: asks for a missing address, writes
// the system's key and offers to create its report data source.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TAutoConfigForm : public QDialog
{
    Q_OBJECT

public:
    TAutoConfigForm(const QList<SystemDiscovery::Found> &found, const QString &dataLibrary,
                    QWidget *parent = nullptr);

    // Runs the whole auto-configuration: nothing when it is disabled or nothing
    // was found, else the dialog.
    static void run(const QString &dataLibrary, QWidget *parent);

    QListWidget *SysNames = nullptr;
    QCheckBox *Disable = nullptr;
    QPushButton *Button2 = nullptr; // OK
    QPushButton *Button1 = nullptr; // Cancel

    void Button2Click();
    void Button1Click();
    // Cancel, Escape and closing the window alike store "&Disable auto configuration
    // on startup" and write nothing else.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeDisable();
    void configure(const QString &system, TSourceInfo info);
    bool askAddress(const QString &system, QString &address);
    void offerDataSource(const QString &system, const TSourceInfo &info);

    QList<SystemDiscovery::Found> m_found;
    QString m_dataLibrary;
};
