/*
 * Asks for the user and password for one host system, then connects through the system list. The
 * Login page takes the credentials. Connect switches to the Connect page, records the user in the
 * system's registry key, connects, and closes Accepted or Rejected by the result. The password is
 * saved encrypted as the key's PID value only after the host accepted it, and only for the user
 * named in LASTUSER. offerSavedPassword and userEdited put that password in the field only while
 * that user is typed.
 */
#include "hostaccess/forms/TLogin.h"

#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/Dialogs.h"
#include "platform/OdbcSources.h"
#include "platform/PasswordVault.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// PID holds the encrypted password as a binary value; LASTUSER holds the last user who signed on
// to that system.
const QString passwordValue = QStringLiteral("PID");
const QString lastUserValue = QStringLiteral("LASTUSER");
// The host takes at most 128 characters of a password (PW is sent as VChar 130).
constexpr int maxSavedPasswordLength = 128;

// User profiles are upper case on the host; the field upper-cases what is typed.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // Always Acceptable: lower-case letters are converted as they are typed rather than
        // refused.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TLogin::TLogin(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Connect To"));
    // The dialog is a fixed-size window that cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setTabPosition(QTabWidget::South);
    m_pages->addTab(createLoginPage(), QStringLiteral("Login"));
    m_pages->addTab(createConnectPage(), QStringLiteral("Connect"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    connect(Button1, &QPushButton::clicked, this, &TLogin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLogin::Button2Click);
    // textEdited fires only when the user types, never for setText.
    connect(SysUser, &QLineEdit::textEdited, this, &TLogin::userEdited);
}

void TLogin::offerSavedPassword(const QString &user, const QString &password)
{
    m_savedUser = user;
    m_savedPassword = password;
    SysUser->setText(user);
    // setText does not emit textEdited, so the password swap is run directly for the offered user.
    userEdited(user);
}

void TLogin::userEdited(const QString &user)
{
    // With no saved password there is nothing to fill or clear.
    if (m_savedPassword.isEmpty())
        return;
    // Example: the saved user is ABC. Typing ABC fills in its password and ticks Remember.
    // Changing to ABD clears the field only if it still holds that password, and unticks Remember;
    // a password the user typed is left alone. A disabled Remember box is never changed.
    const bool own = user == m_savedUser;
    if (own)
        SysPwd->setText(m_savedPassword);
    else if (SysPwd->text() == m_savedPassword)
        SysPwd->clear();
    else
        return;
    if (Remember->isEnabled())
        Remember->setChecked(own);
}

QWidget *TLogin::createLoginPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Login"));

    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));

    SysName = new QLineEdit(page);
    SysName->setObjectName(QStringLiteral("SysName"));
    SysName->setFrame(false);
    SysName->setReadOnly(true);
    SysName->setFocusPolicy(Qt::NoFocus);
    // The read-only system name takes the window colour as its base, so it reads as a caption
    // rather than an input field.
    SysName->setBackgroundRole(QPalette::Window);
    QPalette face = SysName->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    SysName->setPalette(face);

    auto *bevel = new QFrame(page);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    SysUser = new QLineEdit(page);
    SysUser->setObjectName(QStringLiteral("SysUser"));
    SysUser->setValidator(new UpperCaseValidator(SysUser));
    SysUser->setMaxLength(10); // the longest user profile name on the host
    SysPwd = new QLineEdit(page);
    SysPwd->setObjectName(QStringLiteral("SysPwd"));
    SysPwd->setEchoMode(QLineEdit::Password);

    Remember = new QCheckBox(QStringLiteral("&Save password"), page);
    Remember->setObjectName(QStringLiteral("Remember"));

    Button1 = new QPushButton(QStringLiteral("&Connect"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), page);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *title = new QHBoxLayout;
    title->addWidget(picture);
    title->addWidget(SysName, 1);

    auto *fields = new QFormLayout;
    auto *userLabel = new QLabel(QStringLiteral("&User name:"), page);
    userLabel->setBuddy(SysUser);
    auto *passwordLabel = new QLabel(QStringLiteral("&Password:"), page);
    passwordLabel->setBuddy(SysPwd);
    fields->addRow(userLabel, SysUser);
    fields->addRow(passwordLabel, SysPwd);
    fields->addRow(QString(), Remember);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(title);
    layout->addWidget(bevel);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    return page;
}

QWidget *TLogin::createConnectPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Connect"));
    ConnectString = new QLabel(QStringLiteral("Connect to"), page);
    ConnectString->setObjectName(QStringLiteral("ConnectString"));
    ConnectString->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ConnectString);
    return page;
}

void TLogin::Button1Click()
{
    const QString connecting = QStringLiteral("Connecting to ") + SysName->text();
    // With a progress box, the login dialog hides and the box reports the connection; the Connect
    // page's label shows the same text in any case.
    if (Progress) {
        hide();
        Progress->Status->setText(connecting);
        Progress->show();
    }
    m_pages->setCurrentIndex(1);
    ConnectString->setText(connecting);

    // The user is recorded before connecting, so LASTUSER changes even if the sign-on then fails.
    rememberCredentials();

    if (Progress)
        Progress->Bar->setValue(40);

    // Having no system list counts as a failed connection, so the dialog closes Rejected.
    const bool connected = SystemList
        && SystemList->connectSystem(SysName->text(), SysUser->text(), SysPwd->text(),
                                     Progress);
    // The password is saved only once the connection has succeeded.
    if (connected)
        savePassword();
    done(connected ? QDialog::Accepted : QDialog::Rejected);
}

void TLogin::Button2Click()
{
    done(QDialog::Rejected);
}

bool TLogin::savesPassword() const
{
    // Saving needs both the box ticked and a non-empty password.
    return Remember->isChecked() && !SysPwd->text().isEmpty();
}

// Registry failures on the way do not stop the sign-on.
void TLogin::rememberCredentials()
{
    Registry key;
    // If the system's key cannot be opened or created, nothing is recorded and the sign-on goes
    // on.
    if (!key.openKey(TBsComm::systemKey(SysName->text()), true))
        return;
    // The saved password is LASTUSER's: kept only while the same user signs on.
    const bool sameUser = key.readString(lastUserValue) == SysUser->text();
    key.writeString(lastUserValue, SysUser->text());
    // Example: LASTUSER was A and B signs on: sameUser is false, so LASTUSER becomes B and A's PID
    // is removed. The same user with the box cleared loses the PID too.
    if (!savesPassword() || !sameUser)
        key.deleteValue(passwordValue);
}

// Only a password the host took: a mistyped one would replace the one that worked.
void TLogin::savePassword()
{
    Registry key;
    // The key is opened (or created) only when there is a password to save.
    if (savesPassword() && key.openKey(TBsComm::systemKey(SysName->text()), true))
        WriteEncryptedPassword(Encrypt(SysPwd->text(), SysName->text()), key);
}

QByteArray TLogin::Encrypt(const QString &password, const QString &system)
{
    // The password is cut to 128 characters and encrypted with the system name, which Decrypt must
    // supply again.
    return PasswordVault::encrypt(password.left(maxSavedPasswordLength), system);
}

QString TLogin::Decrypt(Registry &key)
{
    // A missing PID, or one of another type, gives an empty array, so Decrypt returns an empty
    // password.
    const QByteArray encrypted = ReadEncryptedPassword(key);
    if (encrypted.isEmpty())
        return QString();
    // The system is the last name of its key's path.
    const QString system = key.currentPath().section(u'\\', -1);
    // Example: a key path ending in "\SYS1" decrypts with "SYS1". A failed decryption reads as no
    // password.
    return PasswordVault::decrypt(encrypted, system).value_or(QString());
}

void TLogin::WriteEncryptedPassword(const QByteArray &encrypted, Registry &key)
{
    // The old value is deleted first, so a PID of another type never survives, and an empty input
    // leaves no PID at all.
    key.deleteValue(passwordValue);
    if (!encrypted.isEmpty())
        key.writeBinary(passwordValue, encrypted);
}

// A PID of another type is left from elsewhere: it is removed and reads as none.
QByteArray TLogin::ReadEncryptedPassword(Registry &key)
{
    // Only a binary PID is read; a missing one leaves the key untouched.
    switch (key.valueType(passwordValue)) {
    case Registry::ValueType::Binary:
        return key.readBinary(passwordValue);
    case Registry::ValueType::None:
        return QByteArray();
    default:
        key.deleteValue(passwordValue);
        return QByteArray();
    }
}

// Failures to write the data source are not reported: the library is a convenience.
// Only a data source that is really missing is told: one set up over another driver
// than the host's still serves the reports.
void TLogin::ConfigOdbcDefaultDataLibrary(const QString &dataSource, const QString &library)
{
    const auto scope = OdbcSources::Scope::User;
    // The data source is looked up in the user scope, then in the system scope; missing from both
    // is the only case reported.
    if (!OdbcSources::dataSourceExists(scope, dataSource)
        && !OdbcSources::dataSourceExists(OdbcSources::Scope::System, dataSource)) {
        Dialogs::showMessage(QStringLiteral("Unable to locate an ODBC data source for ") + dataSource
                             + QStringLiteral(" in ConfigOdbcDefaultDataLibrary.")
                             + QStringLiteral("Choose 'Properties' for this system and assign an "
                                              "ODBC data source."));
        return;
    }
    const QString key = QStringLiteral("DefaultLibraries");
    // The library is written only into a user-scope source whose DefaultLibraries is empty, so an
    // existing setting is kept and a system-scope source is never changed.
    if (OdbcSources::dataSourceExists(scope, dataSource)
        && OdbcSources::value(scope, dataSource, key).isEmpty())
        OdbcSources::writeValue(scope, dataSource, key, library);
}

QString TLogin::serviceInstallationTitle()
{
    return QStringLiteral("Quillantrex service installation");
}
