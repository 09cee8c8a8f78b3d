/*
 * Checks both EventLog kinds: RecordingEventLog keeps each message by type after filling its
 * format, and StreamEventLog writes one line per event to a C stream, led by a priority in angle
 * brackets.
 */
#include "platform/service/RecordingEventLog.h"
#include "platform/service/StreamEventLog.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

class tst_EventLog : public QObject
{
    Q_OBJECT

private slots:
    void messagesCarryTheFormat();
    void streamLinesCarryThePriority();
};

void tst_EventLog::messagesCarryTheFormat()
{
    RecordingEventLog events(QStringLiteral("Service:   %1"));
    events.information(QStringLiteral("STARTING"));
    // The message holds % and %1 and must come out unchanged, so only the format's %1 is filled
    // and the message is never read as a format.
    events.error(QStringLiteral("50% of %1 failed"));
    QCOMPARE(events.messages(EventLog::Type::Information), QStringList{"Service:   STARTING"});
    QCOMPARE(events.messages(EventLog::Type::Error), QStringList{"Service:   50% of %1 failed"});
    QVERIFY(events.waitFor(QStringLiteral("failed"), 0));
    QVERIFY(!events.waitFor(QStringLiteral("STOPPED"), 0));
}

// One line per event, whatever line breaks its text holds.
void tst_EventLog::streamLinesCarryThePriority()
{
    std::FILE *stream = std::tmpfile();
    QVERIFY(stream);
    {
        // events is destroyed at the closing brace, before the stream is rewound and read.
        StreamEventLog events(stream, QStringLiteral("Service:   %1"));
        events.error(QStringLiteral("Another instance. \rTo verify\n"));
        events.information(QStringLiteral("STOPPED"));
    }
    std::rewind(stream);
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    QCOMPARE(QByteArray(buffer, qsizetype(length)),
             QByteArray("<3>Service:   Another instance. \\rTo verify\\n\n<6>Service:   STOPPED\n"));
}

QTEST_APPLESS_MAIN(tst_EventLog)
#include "tst_EventLog.moc"
