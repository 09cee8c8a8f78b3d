#include "pushservice/UnitFile.h"

#include "UnitTemplate.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePaths.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// systemd reads a % in every setting as the start of a specifier.
QString literal(const QString &text)
{
    return QString(text).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// A command or an assignment as one word: systemd splits both at blanks and unquotes
// them, so a text with blanks, quotes or backslashes goes in double quotes, escaped.
QString oneWord(const QString &text)
{
    const QString plain = literal(text);
    static const QRegularExpression special(QStringLiteral(R"([\s"'\\])"));
    if (!plain.contains(special))
        return plain;
    QString escaped = plain;
    escaped.replace(QLatin1Char('\\'), QStringLiteral(R"(\\)"));
    escaped.replace(QLatin1Char('"'), QStringLiteral(R"(\")"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString UnitFile::text(const QString &executable)
{
    return QString::fromUtf8(unitTemplate())
        .replace(QStringLiteral("@EXECUTABLE@"), oneWord(executable))
        .replace(QStringLiteral("@DISPLAY_NAME@"), ServiceIdentity::displayName())
        .replace(QStringLiteral("@REGISTRY_SETTING@"),
                 oneWord(QStringLiteral("QUILLANTREX_REGISTRY=") + ServicePaths::registry()))
        .replace(QStringLiteral("@PASSWORD_FILE@"), literal(ServicePaths::passwordFile()));
}

QString UnitFile::path()
{
    return QDir(ServicePaths::unitFolder()).filePath(ServiceIdentity::unitName());
}
