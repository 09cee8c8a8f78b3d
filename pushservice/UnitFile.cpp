#include "pushservice/UnitFile.h"

#include "UnitTemplate.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePaths.h"

#include <QDir>

QString UnitFile::text(const QString &executable)
{
    return QString::fromUtf8(unitTemplate())
        .replace(QStringLiteral("@EXECUTABLE@"), executable)
        .replace(QStringLiteral("@DISPLAY_NAME@"), ServiceIdentity::displayName())
        .replace(QStringLiteral("@REGISTRY@"), ServicePaths::registry())
        .replace(QStringLiteral("@PASSWORD_FILE@"), ServicePaths::passwordFile());
}

QString UnitFile::path()
{
    return QDir(ServicePaths::unitFolder()).filePath(ServiceIdentity::unitName());
}
