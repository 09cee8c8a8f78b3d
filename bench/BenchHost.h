#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class HostSimulator;
class QApplication;
class TBsSysList;

// What a benchmark against an in-process host simulator starts with: a registry in a
// temporary folder, the offscreen platform unless another one is set, the application,
// a new host folder (init), and once the benchmark has filled it, the simulator on
// loopback with the system configured and signed on (start). Each step prints what
// failed, after the benchmark's name, and returns false.
class BenchHost
{
public:
    static const QString systemName;
    static const QString user;
    static const QString password;

    BenchHost(int &argc, char **argv, const char *benchName);
    ~BenchHost();

    bool init();
    QString hostDir() const;

    bool start();
    HostSimulator &host() const { return *m_host; }
    TBsSysList &systems() const { return *m_systems; }

    // A system of the registry that reaches `port` on loopback over plain TCP.
    static void configureSystem(const QString &system, quint16 port);

private:
    bool fail(const QString &what) const;

    const char *m_benchName;
    QTemporaryDir m_dir;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<TBsSysList> m_systems;
};
