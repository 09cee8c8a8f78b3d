// database-demo-signon: the database program signed on without a person at the
// keyboard, for the demo on a machine without a display. It runs the real main
// window, chooser and sign-on dialog; where a person would type, it fills in the
// demo user's password (from PILVARO_DEMO_PASSWORD, never stored) and presses the
// button. Once the welcome chooser is up it saves a picture of the main window with
// the chooser over it to the file named on the command line, and ends.
//
//   database-demo-signon SCREENSHOT.png

#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TInitWizForm.h"
#include "clientshell/database/TMainForm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// Every box of the run goes to the terminal and is answered OK.
Dialogs::Button reportBox(const Dialogs::Box &box)
{
    std::fprintf(stderr, "database: %s\n", qPrintable(box.text));
    return Dialogs::Ok;
}

// The main window under a caption bar with the dialog centred over it, as the user
// sees them; drawn from the widgets themselves, so no window manager is needed.
bool savePicture(QWidget *mainWindow, QWidget *dialog, const QString &path)
{
    constexpr int captionHeight = 28;
    const QPixmap window = mainWindow->grab();
    const QPixmap front = dialog->grab();
    QPixmap picture(window.width(), window.height() + captionHeight);
    picture.fill(QColor(0x2b, 0x4c, 0x7e));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, window.width() - 16, captionHeight), Qt::AlignVCenter,
                     mainWindow->windowTitle());
    painter.drawPixmap(0, captionHeight, window);
    painter.drawPixmap((window.width() - front.width()) / 2,
                       captionHeight + (window.height() - front.height()) / 2, front);
    painter.end();
    return picture.save(path, "PNG");
}

class DemoDriver
{
public:
    DemoDriver(QString screenshot, QString password)
        : m_screenshot(std::move(screenshot)), m_password(std::move(password))
    {
    }

    int operator()(QDialog *dialog)
    {
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog))
            return choose(chooser);
        if (auto *login = qobject_cast<TLogin *>(dialog))
            return signOn(login);
        if (auto *welcome = qobject_cast<TInitWizForm *>(dialog))
            return photograph(welcome);
        // Nobody is there to answer anything else.
        std::fprintf(stderr, "database: \"%s\" closed unanswered\n",
                     qPrintable(dialog->windowTitle()));
        return QDialog::Rejected;
    }

    int exitCode() const { return m_exitCode; }

private:
    // A second chooser means the sign-on failed: give up.
    int choose(TConnectForm *chooser)
    {
        if (m_signOnTried)
            return QDialog::Rejected;
        m_signOnTried = true;
        chooser->SpeedButton1Click();
        return chooser->result();
    }

    int signOn(TLogin *login)
    {
        login->SysPwd->setText(m_password);
        login->show();
        login->Button1Click();
        return login->result();
    }

    int photograph(TInitWizForm *welcome)
    {
        welcome->show();
        QCoreApplication::processEvents();
        // The welcome chooser belongs to the main window it was shown for.
        QWidget *main = welcome->parentWidget();
        if (main && savePicture(main, welcome, m_screenshot)) {
            m_exitCode = 0;
            std::printf("screenshot saved to %s\n", qPrintable(m_screenshot));
        } else {
            std::fprintf(stderr, "database: unable to save the screenshot %s\n",
                         qPrintable(m_screenshot));
        }
        QTimer::singleShot(0, qApp, [main = QPointer<QWidget>(main)] {
            if (main)
                main->close();
            else
                QCoreApplication::quit();
        });
        return QDialog::Rejected;
    }

    QString m_screenshot;
    QString m_password;
    bool m_signOnTried = false;
    int m_exitCode = 1;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: database-demo-signon SCREENSHOT.png\n", stderr);
        return 2;
    }
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (password.isEmpty()) {
        std::fputs("database-demo-signon: PILVARO_DEMO_PASSWORD is not set\n", stderr);
        return 2;
    }
    DatabaseProgram::setUpApplication();
    auto driver = std::make_shared<DemoDriver>(QString::fromLocal8Bit(argv[1]), password);
    Dialogs::setResponder(reportBox);
    Dialogs::setModalHook([driver](QDialog *dialog) { return (*driver)(dialog); });
    TMainForm mainForm(DatabaseProgram::views());
    if (!mainForm.isUsable())
        return 1;
    app.exec();
    return driver->exitCode();
}
