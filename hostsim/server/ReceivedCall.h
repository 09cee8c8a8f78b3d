#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A call request as the simulator received and decoded it.
struct ReceivedCall
{
    QString job;                       // qualified job name of the session
    QString user;                      // signed-on user; empty before sign-on
    QString program;
    QString library;
    bool compressed = false;           // the request's compression flag
    QStringList parameterNames;        // trimmed, in request order
    QMap<QString, QString> parameters; // trimmed name -> decoded text (ProgramCall::text);
                                       // the sign-on password is never kept
};
