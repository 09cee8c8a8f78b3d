#include "indextools/autodba/actions/AdviceState.h"

#include <QStringList>

#include <algorithm>

namespace {

const QStringList undoable = {QStringLiteral("Y"), QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("B")};

bool executableCategory(const QString &category)
{
    return category == QLatin1String("*CRTINDEX") || category == QLatin1String("*UNUSEDIDX");
}

// The state for Y, I, S, B counted from `first`; that of I whenever the advice
// does not return to N.
QString undoState(const QString &actDone, const QString &returnTo, int first)
{
    const int position = returnTo == QLatin1String("N") ? int(undoable.indexOf(actDone)) : 1;
    return QString::number(first + std::max(position, 0));
}

} // namespace

namespace AdviceState {

bool isExecutable(const QString &actDone, const QString &category)
{
    return actDone == QLatin1String("N") && executableCategory(category);
}

bool isMarkable(const QString &actDone)
{
    return actDone == QLatin1String("N") || actDone == QLatin1String("M");
}

bool isUndoable(const QString &actDone)
{
    return undoable.contains(actDone);
}

bool feedbackAvailable(const QString &actDone)
{
    return actDone == QLatin1String("Y");
}

QString returnState(const QString &previous, const QString &actDone, const QString &category)
{
    if (!previous.trimmed().isEmpty())
        return previous.trimmed();
    if (actDone == QLatin1String("I") && !executableCategory(category))
        return QStringLiteral("M");
    return QStringLiteral("N");
}

QString undoSubmittedState(const QString &actDone, const QString &returnTo)
{
    return undoState(actDone, returnTo, 5);
}

QString undoScheduledState(const QString &actDone, const QString &returnTo)
{
    return undoState(actDone, returnTo, 1);
}

} // namespace AdviceState
