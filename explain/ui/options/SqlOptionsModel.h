#pragma once

#include "explain/run/ExplainOptions.h"

#include <QString>
#include <QStringList>

// What the SQL options dialog shows, as plain values: loaded from the explain window's
// options, checked whole and then applied at once. The dialog's controls only mirror it.
struct SqlOptionsModel
{
    enum class Plan { Quick, Complete, Limit };

    Plan plan = Plan::Quick;
    QString minutes = QStringLiteral("0");
    bool idxOpt = true;
    bool defaultLibList = true;
    QStringList libraries;
    QString alwcpydta = QStringLiteral("3");
    QString alwblk = QStringLiteral("3");
    QString commit; // the isolation list's text
    int naming = 0; // the naming list's index
    QString rowLimit = QStringLiteral("50");
    QString parallelism = QStringLiteral("*SYSVAL");
    QString tasks = QStringLiteral("2");
    bool colorCode = true;
    // The query options settings in ExplainOptions::settingValues() order, as shown.
    QStringList settings;
    QString settingUdt;
    QString valueUdt;

    // The items of the isolation list, in order, and the code of each.
    static const QStringList &commitItems();
    static const QStringList &commitCodes();
    static const QStringList &namingItems();
    static const QStringList &parallelismItems();
    // The query options pages: setting name, caption, items (index as in settings).
    struct Setting
    {
        QString name;
        QString caption;
        QStringList items;
        QString explanation;
    };
    static const QList<Setting> &settingPages();

    static SqlOptionsModel load(const ExplainOptions &options, bool hasSettings);
    // The options with this model applied; empty `error` when every value is sound,
    // else what is wrong (the options are then not to be used).
    ExplainOptions applied(const ExplainOptions &options, bool hasSettings, QString *error) const;

    // "Add >>": the library's name, upper-cased, appended unless listed; empty when
    // done, else the message for the user.
    QString addLibrary(const QString &name, const QString &programLibrary, const QString &dataLibrary);
    // The list as stored: "*DEFAULT", or each library followed by one blank.
    QString libList() const;
};
