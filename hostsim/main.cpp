// hostsim: a host for the tools to talk to.
//   hostsim init DIR                          create a new host in DIR
//   hostsim adduser DIR NAME [--group GROUP]  add a user or change its password (one line on stdin),
//                                             optionally as a member of a group profile
//   hostsim enableuser DIR NAME               enable a profile that failed sign-ons disabled
//   hostsim spcaut DIR NAME [*ALLOBJ] [*SECADM] [*JOBCTL]   set a profile's special authorities
//   hostsim serve DIR [--listen ADDR:PORT]    serve it (default 127.0.0.1:9918, loopback only)

#include "hostsim/HostSimulator.h"
#include "hostsim/users/PasswordHash.h"

#include <QCoreApplication>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr quint16 DefaultPort = 9918;
// How long a stop may wait for running work before the process ends anyway.
constexpr int StopGraceSeconds = 5;

int usage()
{
    std::fputs("usage: hostsim init DIR\n"
               "       hostsim adduser DIR NAME [--group GROUP]   (password on standard input)\n"
               "       hostsim enableuser DIR NAME\n"
               "       hostsim spcaut DIR NAME [*ALLOBJ] [*SECADM] [*JOBCTL]\n"
               "       hostsim serve DIR [--listen ADDR:PORT]\n",
               stderr);
    return 2;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "hostsim: %s\n", qPrintable(text));
    return 1;
}

int init(const QString &dir)
{
    QString error;
    return HostSimulator::initHost(dir, &error) ? 0 : fail(error);
}

int addUser(const QString &dir, const QString &name, const QString &group)
{
    std::string line;
    if (!std::getline(std::cin, line))
        return fail(QStringLiteral("no password on standard input"));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    HostSimulator host(dir);
    QString error;
    if (!host.addUser(name, QString::fromStdString(line), &error))
        return fail(error);
    return group.isEmpty() || host.setGroup(name, group, &error) ? 0 : fail(error);
}

int enableUser(const QString &dir, const QString &name)
{
    HostSimulator host(dir);
    QString error;
    return host.enableUser(name, &error) ? 0 : fail(error);
}

int setSpecialAuthorities(const QString &dir, const QString &name, const QStringList &authorities)
{
    HostSimulator host(dir);
    QString error;
    return host.setSpecialAuthorities(name, authorities, &error) ? 0 : fail(error);
}

bool parseListen(const QString &text, QHostAddress *address, quint16 *port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (colon <= 0 || !ok || number > 65535 || !address->setAddress(host))
        return false;
    *port = quint16(number);
    return true;
}

QString hostText(const QHostAddress &address)
{
    const QString text = address.toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + text + u']' : text;
}

// The knob that speeds the test suite must not pass unnoticed on a host people sign on to.
void warnOfWeakHashes(const QString &command)
{
    if ((command == QLatin1String("serve") || command == QLatin1String("adduser"))
        && PasswordHash::workFactor() < PasswordHash::DefaultIterations)
        std::fprintf(stderr,
                     "hostsim: passwords are hashed with %d iterations (HOSTSIM_PASSWORD_ITERATIONS), not %d: "
                     "for tests only\n",
                     PasswordHash::workFactor(), int(PasswordHash::DefaultIterations));
}

int serve(int argc, char **argv, const QString &dir, const QStringList &options)
{
    QHostAddress address(QHostAddress::LocalHost);
    quint16 port = DefaultPort;
    if (options.size() == 2 && options.first() == QLatin1String("--listen")) {
        if (!parseListen(options.last(), &address, &port))
            return fail(QStringLiteral("--listen wants ADDR:PORT, not %1").arg(options.last()));
    } else if (!options.isEmpty()) {
        return usage();
    }
    // Every thread started from here on inherits the blocked signals; this one
    // waits for them, so stopping needs nothing that is unsafe in a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A signal ignored (as a shell ignores SIGINT for background jobs) never reaches sigwait.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    QCoreApplication app(argc, argv);
    HostSettings settings;
    settings.seedJobs = true;
    HostSimulator host(dir, settings);
    QString error;
    if (!host.start(address, port, &error))
        return fail(error);
    for (const QString &warning : host.startWarnings())
        std::fprintf(stderr, "hostsim: %s\n", qPrintable(warning));
    host.startScheduler();
    // Served on loopback, the host is out of reach of other machines; say which it is.
    std::printf("listening on %s:%u%s\n", qPrintable(hostText(host.address())), unsigned(host.port()),
                host.address().isLoopback() ? " (loopback only)" : "");
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    // Stopping waits for the work that is running; whatever that does, the process ends
    // soon after it was told to. The libraries' write-ahead logs keep what was committed.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(StopGraceSeconds));
        std::fputs("hostsim: stopping took too long; ending now\n", stderr);
        std::_Exit(1);
    }).detach();
    host.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    warnOfWeakHashes(command);
    if (command == QLatin1String("init") && args.size() == 2)
        return init(args.at(1));
    if (command == QLatin1String("adduser") && args.size() == 3)
        return addUser(args.at(1), args.at(2), QString());
    if (command == QLatin1String("adduser") && args.size() == 5 && args.at(3) == QLatin1String("--group"))
        return addUser(args.at(1), args.at(2), args.at(4));
    if (command == QLatin1String("enableuser") && args.size() == 3)
        return enableUser(args.at(1), args.at(2));
    if (command == QLatin1String("spcaut") && args.size() >= 3)
        return setSpecialAuthorities(args.at(1), args.at(2), args.mid(3));
    if (command == QLatin1String("serve") && args.size() >= 2)
        return serve(argc, argv, args.at(1), args.mid(2));
    return usage();
}
