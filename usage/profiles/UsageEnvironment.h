#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the usage-tracking windows take from the program's main window: the product
// libraries and OS level the host named at sign-on, the privilege gate, the PTF
// check, the open mode and the view dispatcher.
struct UsageEnvironment
{
    QString programLibrary;
    QString dataLibrary;
    QString as400Version;
    QString assistLevel; // "WIZARD" when the window was opened from the welcome chooser
    std::function<bool(const QString &code)> checkPriv;
    std::function<bool(const QString &ptf, const QString &product)> checkPtf;
    std::function<void(const QString &viewId)> activateView;
    // Runs a catalogue report over a table; empty, or the report engine's error.
    std::function<QString(const QString &reportId, const QString &table)> activateReport3;
    // Opens the collection schedule editor of a profile modally.
    std::function<void(QWidget *parent, qint64 profileId, const QString &caption)> scheduleProfile;

    // The database program's main window.
    static UsageEnvironment fromMainForm();
};
