#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TBsComm;
class TMSTreeView;

// "Operation privileges": the host's profiles in a multi-select tree and its catalogue
// of operation privileges in a check list. Shows one profile's settings, and writes
// (or removes) the refusal rows of every selected profile, each profile in one
// transaction: the privilege gate never sees a profile half rewritten.
class TPrivForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPrivForm(TBsComm *connection, QWidget *parent = nullptr);
    ~TPrivForm() override;

    TMSTreeView *ProfTree = nullptr;
    QListWidget *Interfaces = nullptr;
    QPushButton *ShowSettings = nullptr;
    QPushButton *Apply = nullptr;
    QPushButton *Remove = nullptr;
    QPushButton *Exit = nullptr;

    // The Privileges command: the privilege checks and the host level, then the
    // dialog for the main window `parent`, run modally.
    static void open(QWidget *parent);

    void LoadUsers();
    void LoadDrivers();
    void ShowSettingsClick();
    void ProfTreeChange();
    void InterfacesClickCheck();
    void SelectAllClick();
    void SelectNoneClick();
    void ApplyClick();
    void Button1Click(); // Remove

private:
    struct Privilege
    {
        QString type;
        QString description;
    };

    QStringList selectedProfiles() const;
    void setAll(Qt::CheckState state);
    QList<Qt::CheckState> checkStates() const;
    void setStates(const QList<Qt::CheckState> &states);
    void setState(QListWidgetItem *item, Qt::CheckState state);
    // Runs one profile's statements as one transaction; false (rolled back, the user
    // told) when any failed.
    bool runForProfile(const QString &profile, const QStringList &statements);
    QStringList insertsFor(const QString &profile) const;

    TBsComm *m_connection;
    QList<Privilege> InterfaceList;
};
