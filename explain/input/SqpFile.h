#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A plan kept on the PC: the statement as last sent to the host on the first line,
// then the optimizer messages one per line, lines ended by carriage return and line
// feed, no header. Rebuilding it needs no host.
struct SavedPlan
{
    QString LastSql;
    QStringList MsgList;
};

class SqpFile
{
public:
    // Writes the plan, replacing the file; an empty text on success, else the reason.
    static QString write(const QString &path, const SavedPlan &plan);
    // Reads a plan; on failure nothing, with the reason in error.
    static std::optional<SavedPlan> read(const QString &path, QString *error);
    // Reads a plan from the bytes of a file; the same checks as read.
    static std::optional<SavedPlan> parse(const QByteArray &bytes, const QString &path,
                                          QString *error);

    // Larger files are no saved plans: a plan of 100,000 messages is a few megabytes.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;
};
