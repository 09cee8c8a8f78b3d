#pragma once

#include <QString>

// The host commands and statements of the profile window, with every profile name
// and other user text made safe for its literal.
class ProfileCommands
{
public:
    explicit ProfileCommands(const QString &programLibrary, const QString &dataLibrary = QString());

    QString start(qint64 profileId) const;
    QString stop(qint64 profileId) const;
    QString deleteProfile(const QString &name) const;
    QString deleteCollection(const QString &name, qint64 runId) const;
    QString rename(const QString &oldName, const QString &newName) const;
    QString endAll() const;
    QString clearRepository() const;
    QString compress() const;
    // The statement that sets the repository's cap; `megabytes` must be a checked number.
    QString setMaximumSize(qint64 megabytes) const;

    static QString history(qint64 profileId);
    static QString profileById(qint64 profileId);
    // The active (or inactive) profile with schedule samples, for the warnings.
    static QString scheduledProfile(qint64 profileId, bool active);
    static QString scheduledEnd(qint64 profileId);

private:
    QString m_programLibrary;
    QString m_dataLibrary;
};
