#pragma once

#include <QString>

#include <optional>

// A job of the host as the monitor's commands and captions name it: job number, "/",
// user, "/", job name. Every job that goes into a command is read through here, so
// that a text from a list or a file cannot change what the command does.
struct QualifiedJob
{
    QString number; // six digits
    QString user;
    QString name;

    // The job of a "number/user/name" text; nothing when a part is not in its shape.
    static std::optional<QualifiedJob> parse(const QString &text);
    // The job of the three parts; nothing when a part is not in its shape.
    static std::optional<QualifiedJob> of(const QString &number, const QString &user, const QString &name);

    QString text() const { return number + u'/' + user + u'/' + name; }
};
