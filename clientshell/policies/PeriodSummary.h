#pragma once

#include <QString>
#include <QStringList>

// The confirmation of an overlap pass: the periods about to change and those about to
// be established. Each line begins with a sort key (start and end as "hhmmss"); both
// lists stay sorted by it and drop a line they hold already, compared without case.
class PeriodSummary
{
public:
    void addChange(const QString &key, const QString &line);
    void addEstablished(const QString &key, const QString &line);

    // The lines without their keys, in list order.
    QStringList changes() const;
    QStringList established() const;

    // changeHeading, each change line followed by CR LF, then establishedHeading and each
    // established line followed by CR LF. An empty change list drops what comes before
    // establishedHeading, an empty established list drops the whole text.
    QString text(const QString &changeHeading, const QString &establishedHeading) const;

private:
    static void insertSorted(QStringList &list, const QString &keyedLine);
    static QStringList withoutKeys(const QStringList &list);

    QStringList m_changes;
    QStringList m_established;
};
