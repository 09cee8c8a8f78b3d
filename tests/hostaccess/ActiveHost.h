#pragma once

#include "tests/hostaccess/HostFixture.h"

#include <functional>
#include <memory>

class TBsComm;
class TBsSysList;

// An in-process host and a system list connected to it and registered as the main
// window's, so that runners and windows find it as the active system.
class ActiveHost : public HostFixture
{
public:
    static QString systemName() { return QStringLiteral("SYSR"); }

    ActiveHost();
    ~ActiveHost();

    TBsComm *connection() const;
    // Registers the list as the main window's again.
    void reactivate();
    // Calls and statements of this test only.
    void clearLog() { host().clearLog(); }
    QStringList programsCalled();

private:
    std::unique_ptr<TBsSysList> m_list;
};

class QDialog;

// Answers every modal window instead of running it: the error box with Cancel (or
// Details), any other window with Cancel; keeps the error box texts and the class
// names of the windows.
class ModalRecorder
{
public:
    explicit ModalRecorder(bool chooseDetails = false);
    ~ModalRecorder();

    QStringList errorTexts;
    QStringList windows;
    // Runs on each window before it is answered.
    std::function<void(QDialog *)> inspect;
};
