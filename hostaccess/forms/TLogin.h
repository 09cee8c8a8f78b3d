#pragma once

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Registry;
class TBsSysList;
class TProgressForm;

// The sign-on dialog "Connect To" of one system. Its Connect button remembers the
// user name (LASTUSER) in the system's registry key, signs on through the system list
// and closes with Accepted when connected, else Rejected; a password it was asked to
// save (PID, encrypted) is saved once the host took it.
// Names: the published members keep the names the system gives them (PascalCase such as
// SysName, SysUser); the internals are ours (camelCase, m_ members).
class TLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TLogin(QWidget *parent = nullptr);

    QLineEdit *SysName = nullptr;
    QLineEdit *SysUser = nullptr;
    QLineEdit *SysPwd = nullptr;
    QCheckBox *Remember = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *ConnectString = nullptr;

    // The list to connect through; the progress box to drive while connecting.
    QPointer<TBsSysList> SystemList;
    QPointer<TProgressForm> Progress;
    // True after creation; the system list clears it when it runs the dialog.
    bool ChangeSys = true;

    // Puts `user` and the password saved for that user in the fields, with "&Save
    // password" ticked. A saved password is that user's alone: while another user name
    // is typed, the password field is emptied and the box unticked (unless it is forced).
    void offerSavedPassword(const QString &user, const QString &password);

    // Connect: may also be called without showing the dialog.
    void Button1Click();
    void Button2Click();

    // The saved password of a system: encrypted, never in the clear.
    static QByteArray Encrypt(const QString &password, const QString &system);
    // The saved password of the system whose key is open; empty when there is none
    // or it cannot be decrypted.
    static QString Decrypt(Registry &key);
    static void WriteEncryptedPassword(const QByteArray &encrypted, Registry &key);
    static QByteArray ReadEncryptedPassword(Registry &key);

    // Gives the ODBC user data source the library as its default library when it
    // has none. Shows a box when the driver is not installed.
    static void ConfigOdbcDefaultDataLibrary(const QString &dataSource, const QString &library);

    // Under this application title "&Save password" is forced on.
    static QString serviceInstallationTitle();

private:
    QWidget *createLoginPage();
    QWidget *createConnectPage();
    bool savesPassword() const;
    void rememberCredentials();
    void savePassword();
    void userEdited(const QString &user);

    QTabWidget *m_pages = nullptr;
    QString m_savedUser;
    QString m_savedPassword;
};
