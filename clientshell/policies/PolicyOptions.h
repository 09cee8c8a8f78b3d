#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TBsComm;

// The policy managers' two settings in the one-row host table YKRVOPT: how many hours
// tracking information stays on the host (RVCLNHRS) and how many minutes go by between
// the checks for job attributes to reset (RVRESET). The resources program's options
// dialog and the security policy editor read and write them here.
class PolicyOptions
{
public:
    // The job-reset minutes the options dialog offers when the table holds no row.
    static constexpr int DefaultResetMinutes = 10;

    struct Settings
    {
        int cleanupHours = 0;
        int resetMinutes = 0;

        int days() const { return cleanupHours / 24; }
        int hours() const { return cleanupHours % 24; }
    };

    // The row of "SELECT * FROM YKRVOPT" on the connection. Without a value the reason
    // is in `error` (a host error has been shown in its box by then).
    static std::optional<Settings> GetSettings(TBsComm *connection, QString *error);
    // The same for an editor that stores the row again: `defaults` when the table holds
    // no row; without a value when it holds one that cannot be read, which a store
    // would overwrite.
    static std::optional<Settings> GetSettingsOr(TBsComm *connection, const Settings &defaults, QString *error);
    // The settings of the values of such a row (columns and values in result order).
    static std::optional<Settings> fromRow(const QStringList &columns, const QList<QStringList> &rows,
                                           QString *error);

    // The statements that store days x 24 + hours and the reset minutes; empty with the
    // reason in `error` when a text is not a whole number of 0 or more (nothing may be
    // written then).
    static QStringList storeStatements(const QString &days, const QString &hours, const QString &resetMinutes,
                                       QString *error);
    // Stores the settings on `connection` as one unit of work; false with the reason in
    // `error`.
    static bool StoreSettings(TBsComm *connection, const QString &days, const QString &hours,
                              const QString &resetMinutes, QString *error);
};
