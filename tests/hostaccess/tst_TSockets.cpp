/*
 * Exercises TSockets against real loopback sockets: connecting by address or host name and by port
 * number or service name, sending, receiving, closing, and turning failures into error numbers and
 * texts. The local Listener plays the server side, and closedPort gives a port that refuses
 * connections. init installs a Dialogs responder that records every box and answers Ok, and
 * connectTo installs an OnErrorOccurred handler that records reports. Each test can then assert
 * both what a handler received and which boxes appeared. Both lists are cleared before every test,
 * and cleanup removes the responder.
 */
#include "hostaccess/TSockets.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// One call of a socket's OnErrorOccurred handler as connectTo records it: the socket number, the
// error number and the error text passed to the handler.
struct Report
{
    int socket;
    int error;
    QString text;
};

// A loopback listener of the test; closes its sockets when it goes.
class Listener
{
public:
    // Port 0 picks a free port.
    explicit Listener(quint16 port = 0)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        // SO_REUSEADDR lets bind succeed on a port whose earlier connections are still lingering,
        // which closedPort and the service-name test depend on when they bind fixed or recently
        // used ports.
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A failed bind or listen, for example on a port another process holds, leaves m_listening
        // false; callers check isListening rather than the socket descriptor.
        m_listening = ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_socket, 4) == 0;
        socklen_t length = sizeof address;
        // Reading the address back gives the port the kernel actually chose when the constructor
        // was asked for port 0; it arrives in network byte order, hence ntohs.
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        // Closing the accepted connection here is what peerClosingIsReported relies on when it
        // destroys the listener while the client still holds its end.
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_socket);
    }

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_port; }
    // The connection a client made (the handshake is done by then, so this does not wait).
    int accept()
    {
        // Only the last accepted descriptor is kept, and the destructor closes only that one.
        m_peer = ::accept(m_socket, nullptr, nullptr);
        return m_peer;
    }

private:
    int m_socket = -1;
    int m_peer = -1;
    quint16 m_port = 0;
    bool m_listening = false;
};

// A port nothing listens on: bound for a moment and released.
quint16 closedPort()
{
    // The listener's socket is closed when this function returns, so the port it reported is free
    // and a connect to it is refused.
    Listener released;
    return released.port();
}

} // namespace

class tst_TSockets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectSendReceiveClose();
    void serviceNameGivesItsPort();
    void hostNameIsResolved();
    void connectFailures_data();
    void connectFailures();
    void peerClosingIsReported_data();
    void peerClosingIsReported();
    void closeFromAnotherThreadEndsReceive();
    void withoutHandlerABoxShowsTheError();
    void errorTexts_data();
    void errorTexts();

private:
    void connectTo(TSockets &socket, const QString &address, const QString &port);

    // Reports from the OnErrorOccurred handler that connectTo installs, in call order.
    QList<Report> m_reports;
    // Every box shown through Dialogs while the responder from init is installed, in order.
    QList<Dialogs::Box> m_boxes;
};

void tst_TSockets::init()
{
    m_reports.clear();
    m_boxes.clear();
    // The title is reset before every test because peerClosingIsReported changes it per row, and
    // its expected boxes depend on it.
    Application::setTitle(QStringLiteral("Pilvaro"));
    // Answering every box with Ok means no dialog ever waits for a user; recording the box lets
    // tests compare caption, text and buttons.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes.append(box);
        return Dialogs::Ok;
    });
}

void tst_TSockets::cleanup()
{
    // An empty responder removes the one that captures this test object, so it cannot outlive the
    // test.
    Dialogs::setResponder({});
}

void tst_TSockets::connectTo(TSockets &socket, const QString &address, const QString &port)
{
    socket.setIPAddr(address);
    socket.setPort(port);
    // The handler is installed before SConnect so that a connect failure becomes a report instead
    // of a box; connectFailures expects no boxes at all.
    socket.OnErrorOccurred = [this](TSockets *, int number, int error, const QString &text) {
        m_reports.append({number, error, text});
    };
    socket.SConnect();
}

void tst_TSockets::connectSendReceiveClose()
{
    Listener listener;
    QVERIFY(listener.isListening());
    TSockets socket;
    connectTo(socket, "127.0.0.1", QString::number(listener.port()));
    QVERIFY(m_reports.isEmpty());
    QVERIFY(socket.SocketNumber() >= 0);
    int receiveBuffer = 0;
    socklen_t size = sizeof receiveBuffer;
    getsockopt(socket.SocketNumber(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &size);
    QVERIFY(receiveBuffer >= TSockets::ReceiveBufferSize); // the kernel doubles what it is asked
    const int peer = listener.accept();
    QVERIFY(peer >= 0);

    // SSend takes the length by reference; a full send is expected both to return 5 and to leave
    // the length at 5.
    int length = 5;
    QCOMPARE(socket.SSend(socket.SocketNumber(), "hello", length), 5);
    QCOMPARE(length, 5);
    char received[16] = {};
    // MSG_DONTWAIT makes recv fail instead of blocking if the bytes have not arrived, and
    // MSG_WAITALL asks for the full buffer; over loopback the five bytes are already there, so
    // exactly 5 is expected.
    QCOMPARE(::recv(peer, received, sizeof received, MSG_WAITALL | MSG_DONTWAIT), 5);
    QCOMPARE(QByteArray(received), QByteArray("hello"));

    QCOMPARE(::send(peer, "reply", 5, 0), 5);
    char buffer[16] = {};
    QCOMPARE(socket.SReceive(socket.SocketNumber(), buffer, sizeof buffer), 5);
    QCOMPARE(QByteArray(buffer), QByteArray("reply"));

    // Closing resets the connection at once: the peer sees a reset, not an orderly end.
    socket.SClose();
    // After SClose the socket number reads -1, which the checks on a -1 socket further down rely
    // on.
    QCOMPARE(socket.SocketNumber(), -1);
    char none;
    // recv on the peer is expected to fail with ECONNRESET rather than return 0 for an orderly end
    // of stream.
    QCOMPARE(::recv(peer, &none, 1, 0), -1);
    QCOMPARE(errno, ECONNRESET);
    QVERIFY(m_reports.isEmpty());

    // Without a socket nothing is sent or received.
    length = 5;
    // The two calls differ on a -1 socket: SSend is expected to return 0 and SReceive -1.
    QCOMPARE(socket.SSend(-1, "hello", length), 0);
    QCOMPARE(socket.SReceive(-1, buffer, sizeof buffer), -1);
}

void tst_TSockets::serviceNameGivesItsPort()
{
    // The first TCP service of the system's list above the privileged ports that the
    // test may listen on.
    setservent(1);
    std::unique_ptr<Listener> listener;
    QString service;
    while (servent *entry = getservent()) {
        // s_port holds the port in network byte order in an int, so it is narrowed and swapped
        // back before comparing.
        const quint16 port = ntohs(quint16(entry->s_port));
        // Ports below 1024 are skipped because binding them normally needs privileges the test may
        // lack.
        if (qstrcmp(entry->s_proto, "tcp") != 0 || port < 1024)
            continue;
        // Assigning a new listener destroys the previous one, which closes any socket that failed
        // to bind.
        listener = std::make_unique<Listener>(port);
        if (listener->isListening()) {
            service = QString::fromLatin1(entry->s_name);
            break;
        }
    }
    endservent();
    // The test is skipped rather than failed when every listed TCP port at or above 1024 is
    // already taken or none is listed.
    if (service.isEmpty())
        QSKIP("no TCP service of the system's list can be listened on");
    TSockets socket;
    // The port is given as a service name, so TSockets must look it up to reach the listener on
    // that service's port.
    connectTo(socket, "127.0.0.1", service);
    // value(0) yields a default Report when no report exists, so the failure message is simply
    // empty on success.
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.value(0).text));
    QVERIFY(listener->accept() >= 0);
}

void tst_TSockets::hostNameIsResolved()
{
    Listener listener;
    TSockets socket;
    // The address is a host name, so TSockets has to resolve it; the listener is bound only to
    // loopback.
    connectTo(socket, "localhost", QString::number(listener.port()));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.value(0).text));
    QVERIFY(listener.accept() >= 0);
}

void tst_TSockets::connectFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    // One closed port, obtained once per data function, serves the refused row and the rows where
    // the port is never used.
    const QString closed = QString::number(closedPort());
    // 10061 is the number that errorNumberOf gives for ECONNREFUSED, as errorTexts checks.
    QTest::newRow("a closed port") << "127.0.0.1" << closed << 10061
                                   << "Server not active on the system or the port specified.";
    QTest::newRow("an empty port") << "127.0.0.1" << "" << 99 << "No Port Specified";
    QTest::newRow("an empty address") << "" << closed << 99 << "No IP Address Specified";
    // The .invalid top-level domain is reserved and never resolves, so the lookup fails on any
    // host.
    QTest::newRow("an unknown host") << "no-such-host.invalid" << closed << 99 << "Cannot convert host address";
    QTest::newRow("a port that is no number") << "127.0.0.1" << "no-such-service" << 99
                                              << "'no-such-service' is not a valid integer value.";
    // 65536 is one past the largest TCP port.
    QTest::newRow("a port past 65535") << "127.0.0.1" << "65536" << 99 << "Range check error.";
}

void tst_TSockets::connectFailures()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(int, error);
    QFETCH(QString, text);
    TSockets socket;
    connectTo(socket, address, port);
    // Exactly one report is expected per failure, the socket is left at -1, and no box appears
    // because a handler is installed.
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().error, error);
    QCOMPARE(m_reports.first().text, text);
    QCOMPARE(socket.SocketNumber(), -1);
    QVERIFY(m_boxes.isEmpty());
}

void tst_TSockets::peerClosingIsReported_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QStringList>("boxes");

    const QString timedOut = QStringLiteral("Target iSeries connection timed out. Please restart Quillantrex Pilvaro server.");
    // The connection's handler tells the user itself, in one message.
    QTest::newRow("a handler reports it alone") << "Pilvaro" << true << QStringList();
    // Without a handler, two boxes are expected in this order: the timed-out notice, then the
    // error box naming SReceive.
    QTest::newRow("without a handler a program shows the boxes")
        << "Pilvaro" << false << QStringList{timedOut, "Error 10054 in function SReceive\nConnection reset by peer"};
    // With the other application title and a handler, the report is still expected but no box at
    // all.
    QTest::newRow("the service shows none") << "Quillantrex" << true << QStringList();
}

void tst_TSockets::peerClosingIsReported()
{
    QFETCH(QString, title);
    QFETCH(bool, handled);
    QFETCH(QStringList, boxes);
    Application::setTitle(title);
    std::unique_ptr<Listener> listener = std::make_unique<Listener>();
    TSockets socket;
    connectTo(socket, "127.0.0.1", QString::number(listener->port()));
    QVERIFY(listener->accept() >= 0);
    // Destroying the listener closes both the accepted connection and the listening socket while
    // the client is still connected.
    listener.reset();
    if (!handled)
        socket.OnErrorOccurred = nullptr;

    char buffer[8];
    // With the peer gone, SReceive is expected to return -1 and to report error 10054 once through
    // the handler when one is installed.
    QCOMPARE(socket.SReceive(socket.SocketNumber(), buffer, sizeof buffer), -1);
    QCOMPARE(m_reports.size(), handled ? 1 : 0);
    if (handled) {
        QCOMPARE(m_reports.first().error, 10054);
        QCOMPARE(m_reports.first().text, "Connection reset by peer");
    }
    QStringList shown;
    for (const Dialogs::Box &box : m_boxes)
        shown << box.text;
    QCOMPARE(shown, boxes);
}

void tst_TSockets::closeFromAnotherThreadEndsReceive()
{
    Listener listener;
    TSockets socket;
    connectTo(socket, "127.0.0.1", QString::number(listener.port()));
    QVERIFY(listener.accept() >= 0);
    int received = 0;
    // The reader blocks in SReceive because the peer never sends; SClose on the main thread must
    // end that wait with -1 and no report.
    std::thread reader([&socket, &received] {
        char buffer[8];
        received = socket.SReceive(socket.SocketNumber(), buffer, sizeof buffer);
    });
    // If SClose runs before the reader starts, the reader passes -1 to SReceive, which also
    // returns -1, so both orders give the same result.
    socket.SClose();
    reader.join();
    QCOMPARE(received, -1);
    QVERIFY(m_reports.isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void tst_TSockets::withoutHandlerABoxShowsTheError()
{
    TSockets socket;
    // SocketError is called directly, with no handler installed, to check the box that stands in
    // for a report.
    socket.SocketError(7, "SSend", 10054);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().caption, "WINSOCK ERROR");
    QCOMPARE(m_boxes.first().text, "Error 10054 in function SSend\nConnection reset by peer");
    // The box text is "Error", the number, "in function", the function name, then a line with the
    // description SocketErrorDesc gives for that number.
    QCOMPARE(m_boxes.first().buttons, Dialogs::Ok | Dialogs::Cancel);
}

void tst_TSockets::errorTexts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("refused") << 10061 << "Server not active on the system or the port specified.";
    QTest::newRow("timed out") << 10060 << "Connection timed out";
    QTest::newRow("host not found") << 11001 << "Host not found";
    // The first and last rows check both ends of the description table, and the next row checks
    // the text for a number outside it.
    QTest::newRow("first of the table") << 10004 << "Interrupted system call";
    QTest::newRow("last of the table") << 11004 << "No Data";
    QTest::newRow("not in the table") << 12345 << "WinSock error 12345 was detected.";
}

void tst_TSockets::errorTexts()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(TSockets::SocketErrorDesc(error), text);
    // The mapping from errno values to these numbers is rechecked on every row, independently of
    // the row's own data.
    QCOMPARE(TSockets::errorNumberOf(ECONNREFUSED), 10061);
    QCOMPARE(TSockets::errorNumberOf(ETIMEDOUT), 10060);
}

QTEST_MAIN(tst_TSockets)
#include "tst_TSockets.moc"
