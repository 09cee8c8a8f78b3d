#pragma once

#include <QList>
#include <QString>

#include <utility>

// The options of an explain window, kept per host system in the registry: the query
// attributes the explain runs under, the query options settings, the library list
// and the window's own choices.
struct ExplainOptions
{
    QString Commit = QStringLiteral("4");    // "1" *CHG .. "5" *RR
    QString Alwcpydta = QStringLiteral("3"); // "1" *YES, "2" *NO, "3" *OPTIMIZE
    QString AlwBlk = QStringLiteral("3");    // "1" *READ, "2" *NONE, "3" *ALLREAD
    QString Parallel = QStringLiteral("*SYSVAL");
    QString Tasks = QStringLiteral("2");
    bool Estimate = true;
    QString QueryLimit = QStringLiteral("0"); // minutes
    QString LibList = QStringLiteral("*DEFAULT");
    QString SqlNaming = QStringLiteral("0"); // "0" system naming, "1" SQL naming
    int RowLimit = 50;
    bool IdxInfo = true;
    bool SyntaxColor = true;

    // The query options settings; empty on hosts at or below V04R03M00.
    QString remote = QStringLiteral("*DEFAULT");
    QString async = QStringLiteral("*DEFAULT");
    QString force = QStringLiteral("*DEFAULT");
    QString messages = QStringLiteral("*DEFAULT");
    QString optimize = QStringLiteral("*DEFAULT");
    QString paralleldegree = QStringLiteral("*DEFAULT");
    QString parameter = QStringLiteral("*DEFAULT");
    QString query = QStringLiteral("*DEFAULT");
    QString udf = QStringLiteral("*DEFAULT");
    // One further setting of the user's choice; not stored.
    QString settingUdt;
    QString valueUdt;

    // Hosts above this level know the query options settings.
    static bool hasSettings(const QString &as400Version);
    static QString key(const QString &system);   // ...\Explain\<system>
    static QString commonKey();                  // ...\Explain\  (all systems)

    // Reads the system's options (the defaults where nothing is stored yet).
    static ExplainOptions read(const QString &system, const QString &as400Version);
    void write(const QString &system, const QString &as400Version) const;

    // The nine query options settings: (setting name, value) in command order.
    QList<std::pair<QString, QString>> settingValues() const;

    // Empty when every value that goes into a host command is sound; else what is
    // wrong, for the user.
    QString check() const;
};
