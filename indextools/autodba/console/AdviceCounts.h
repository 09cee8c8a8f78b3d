#pragma once

#include <QString>
#include <QStringList>

class TBsComm;
class TBsResults;

// The counts of the console's status bar: how much advice the host holds for the view
// shown (its count statement, AutoDbaViews::adviceCountSql) and how many of the rows
// shown are of high, medium and low benefit (ADVBENEFIT 1, 2 and 3).
namespace AdviceCounts {

struct ByBenefit
{
    int high = 0;
    int medium = 0;
    int low = 0;
    QStringList unrecognised; // other benefits, each once, in the order met
};
ByBenefit byBenefit(const TBsResults &rows);
// "Priority " + the benefits + " is unrecognized. ..."; empty when there are none.
QString unrecognisedMessage(const ByBenefit &counts);

// TTLADVICE of the view's count on the connection; " " when the host sent none (its
// errors have been shown).
QString total(TBsComm *connection, const QString &layout, const QString &gridSql);

} // namespace AdviceCounts
