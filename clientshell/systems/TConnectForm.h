#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "iSeries or AS/400 System": the system chooser. Its creation runs the
// auto-configuration, then lists the configured systems with the first selected.
// Connect closes it with Accepted; the chosen system is selectedSystem().
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TConnectForm : public QDialog
{
    Q_OBJECT

public:
    // `dataLibrary` is the host's data library as the main window knows it, for the
    // data sources made here; empty before the first sign-on.
    explicit TConnectForm(QWidget *parent = nullptr, const QString &dataLibrary = QString());

    QTreeWidget *SysList = nullptr;
    QPushButton *SpeedButton1 = nullptr; // Connect
    QPushButton *BitBtn1 = nullptr;      // New
    QPushButton *BitBtn2 = nullptr;      // Remove
    QPushButton *BitBtn3 = nullptr;      // Properties
    QPushButton *SpeedButton4 = nullptr; // Close

    // The caption of the selected entry; empty when none is selected.
    QString selectedSystem() const;

    void FormCreate();
    void LoadSystems();
    void SpeedButton1Click();
    void SysListDblClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void SpeedButton4Click();

private:
    void showProperties(const QString &system);

    QString m_dataLibrary;
};
