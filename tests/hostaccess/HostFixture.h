#pragma once

#include "hostsim/HostSimulator.h"
#include "platform/Dialogs.h"

#include <QStringList>
#include <functional>
#include <QTemporaryDir>
#include <memory>

// An in-process host on a free loopback port with one user, and the registry key of
// a system that points at it. Each test program has a private registry store.
class HostFixture
{
public:
    static QString user() { return QStringLiteral("QPGMR"); }
    static QString password() { return QStringLiteral("s3cret-Pw"); }

    HostFixture();
    ~HostFixture();

    // Empty when the host is serving; else why not.
    QString error() const { return m_error; }
    HostSimulator &host() { return *m_host; }

    // Writes the system's key: TCP to the simulator, Compress as given.
    void configureSystem(const QString &system, bool compress = false);
    // Removes the system's key.
    static void removeSystem(const QString &system);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    QString m_error;
};

// Answers every box with OK (or the given button) and cancels every modal dialog,
// keeping the text each showed: a box's text, the error box's FirstLevelText.
class BoxRecorder
{
public:
    explicit BoxRecorder(Dialogs::Button answer = Dialogs::Ok);
    ~BoxRecorder();

    QStringList texts;
    // Called as each box or dialog is shown.
    std::function<void()> onShow;

private:
    void record(const QString &text);
};
