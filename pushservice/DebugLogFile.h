#pragma once

#include "pushservice/PushWorker.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The worker's debug log "YK_DEBUGMN.TXT", written while TSDebug is on. Each entry is
// appended as one line of the date and time in the locale's short date and long time
// format, a blank and the text, ended by a carriage return and CR LF; the file is made
// by the first entry.
class DebugLogFile : public PushWorker::DebugLog
{
public:
    explicit DebugLogFile(QString path);

    bool isOn() override;
    void write(const QString &text) override;

    // One entry as written, for the time given.
    static QByteArray entry(const QDateTime &when, const QString &text);

private:
    QString m_path;
};
