/*
 * Opens the application's HTML help file in a browser, at a topic anchor given as the URL
 * fragment. The topic functions only return the anchor strings, and an opener function set through
 * setOpener can replace the desktop launch.
 */
#include "clientshell/HelpFile.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

// Empty until setOpener is called, and a function-local static, so it exists before first use.
HelpFile::Opener &opener()
{
    static HelpFile::Opener instance;
    return instance;
}

bool openUrl(const QUrl &url)
{
    // An empty opener falls back to the desktop handler for the URL.
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

} // namespace

QString HelpFile::contents()
{
    return QString();
}

QString HelpFile::search()
{
    return QStringLiteral("search");
}

QString HelpFile::usingHelp()
{
    return QStringLiteral("using-help");
}

QString HelpFile::autoDbaGettingStarted()
{
    return QStringLiteral("autodba-getting-started");
}

QString HelpFile::sqlOptions()
{
    return QStringLiteral("sql-options");
}

bool HelpFile::show(const QString &topic)
{
    const QString path = Application::helpFile();
    if (!QFileInfo::exists(path)) {
        Dialogs::showMessage(QStringLiteral("The help file %1 was not found.").arg(path));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The empty topic opens the document at its top, because no fragment is set.
    if (!topic.isEmpty())
        url.setFragment(topic);
    if (openUrl(url))
        return true;
    Dialogs::showMessage(QStringLiteral("Unable to open the help file %1.").arg(path));
    return false;
}

void HelpFile::setOpener(Opener opener_)
{
    opener() = std::move(opener_);
}
