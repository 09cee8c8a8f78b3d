#pragma once

#include "hostaccess/wire/TcpRows.h"
#include "pushservice/PushWorker.h"

#include <QList>
#include <QStringList>

#include <functional>

// The push worker's parts as plain records of what the worker asked of them.

// Fails the first `failures` connects, then connects.
class FakeConnector : public PushWorker::Connector
{
public:
    int interval = 15;
    int failures = 0;
    int connects = 0;
    int resets = 0;

    int pushInterval() override { return interval; }
    bool connect() override { return ++connects > failures; }
    QString systemName() const override { return QStringLiteral("SYSP"); }
    void reset() override { ++resets; }
};

// Hands out the tables of `tables` in turn (the last one again when they run out),
// honouring the size contract; records the size it was given on each call.
class FakeTable : public PushWorker::TableSource
{
public:
    QList<QList<TcpRows::Row>> tables{{}};
    QList<quint32> sizesGiven;
    int next = 0;
    quint32 localIp = 0x0A00020F;

    quint32 getTcpTableInfo(quint32 *ip, char *buffer, quint32 *size) override
    {
        sizesGiven.append(*size);
        const QList<TcpRows::Row> &rows = tables.at(std::min<qsizetype>(next++, tables.size() - 1));
        *ip = localIp;
        const quint32 needed = TcpRows::bufferSize(int(rows.size()));
        if (needed > *size) {
            *size = needed;
            return 1;
        }
        TcpRows::writeCount(buffer, quint16(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            TcpRows::writeRow(buffer + TcpRows::HeaderLength + i * TcpRows::RowLength, rows[i]);
        *size = needed;
        return 0;
    }
};

// Answers each push with the next of `results` (0 once they run out).
class FakePusher : public PushWorker::Pusher
{
public:
    struct Push
    {
        quint32 localIp;
        QList<TcpRows::Row> rows;
    };
    QList<int> results;
    QList<Push> pushes;

    int pushData(quint32 localIp, quint16 rowCount, const char *data, quint32 length) override
    {
        Push push{localIp, {}};
        for (int i = 0; i < rowCount && quint32(i + 1) * TcpRows::RowLength <= length; ++i)
            push.rows.append(TcpRows::readRow(data + i * TcpRows::RowLength));
        pushes.append(push);
        return results.isEmpty() ? 0 : results.takeFirst();
    }
};

// Sleeps at once; asks for a stop once `sleepsBeforeStop` sleeps were taken.
class FakeClock : public PushWorker::WorkerClock
{
public:
    int sleepsBeforeStop = 1;
    QList<qint64> sleeps;
    // Runs at each sleep, before the stop is decided.
    std::function<void()> onSleep;

    bool sleep(qint64 milliseconds) override
    {
        sleeps.append(milliseconds);
        if (onSleep)
            onSleep();
        return !stopRequested();
    }
    bool stopRequested() const override { return sleeps.size() >= sleepsBeforeStop; }
};

class FakeGuard : public PushWorker::InstanceGuard
{
public:
    bool free = true;
    bool acquire(QString *error) override
    {
        if (!free)
            *error = QStringLiteral("held by 4711");
        return free;
    }
};

class FakeDebugLog : public PushWorker::DebugLog
{
public:
    bool on = false;
    QStringList lines;
    bool isOn() override { return on; }
    void write(const QString &text) override { lines.append(text); }
};
