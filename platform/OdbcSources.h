#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// ODBC drivers and data sources as unixODBC keeps them: installed drivers are the
// sections of odbcinst.ini ($ODBCSYSINI), user data sources the sections of the
// user's odbc.ini ($ODBCINI, default ~/.odbc.ini), system data sources those of
// $ODBCSYSINI/odbc.ini. A data source names its driver by the driver's section name;
// each data source is also listed, with its driver, in the "ODBC Data Sources"
// section of its file.
//
// Names and values are checked before they reach a file: a character that would
// start a new section or line, or break a connection string, is refused with a
// message. A password is never written into a data source.
//
// Not thread-safe against other processes writing the same files; calls from
// several threads of this process are serialised.
class OdbcSources
{
public:
    // User data sources (the user's own file) or system data sources.
    enum class Scope { User, System };

    // The outcome of a change: an empty error means it was done.
    struct Status {
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // One value of a data source or driver, in file order.
    struct Value {
        QString name;
        QString text;
        bool operator==(const Value &other) const = default;
    };
    using Values = QList<Value>;

    // The section that lists every data source of a file with its driver.
    static QString listSection(); // "ODBC Data Sources"

    // Installed drivers: section names of odbcinst.ini, in file order.
    static QStringList installedDrivers();
    static bool driverInstalled(const QString &driver);
    // The driver's library path (its `Driver` value); empty when absent.
    static QString driverLibrary(const QString &driver);

    // The section names under which the IBM i Access and the HiT ODBC/400 drivers
    // are installed: the text values `IbmOdbcDriver` and `HitOdbcDriver` of
    // HKEY_LOCAL_MACHINE \SOFTWARE\Quillantrex\Corvellinthra, by default
    // "IBM i Access ODBC Driver" (the name IBM's Linux driver installs under) and
    // "HiT ODBC/400 Optimized 32bit".
    static QString ibmDriverName();
    static QString hitDriverName();

    // Data sources of a scope, in file order (the list section left out).
    static QStringList dataSources(Scope scope);
    static bool dataSourceExists(Scope scope, const QString &name);
    // Every value of a data source in file order; empty when it does not exist.
    static Values values(Scope scope, const QString &name);
    static bool hasValue(Scope scope, const QString &name, const QString &key);
    static QString value(Scope scope, const QString &name, const QString &key,
                         const QString &fallback = QString());

    // The library file behind a data source: the `Driver` value, resolved through
    // the installed driver of that name when it names one.
    static QString driverFile(Scope scope, const QString &name);

    // GetDriverName: the file name at the end of a driver path (after its last '\'
    // or '/'), or the whole text when it has none.
    static QString GetDriverName(const QString &path);
    // Whether two driver file names are the same driver: "CWBODBC.DLL" matches
    // "/opt/ibm/iaccess/lib64/libcwbodbc.so" (case, a "lib" prefix and the library
    // suffix are ignored).
    static bool sameDriverFile(const QString &a, const QString &b);

    // Refuses a data source name that is empty or would corrupt an odbc.ini file or
    // a connection string.
    static Status checkName(const QString &name);
    // Whether a value of this name holds a password ("PWD", "Password"): such a value
    // is never written, and never shown.
    static bool isSecret(const QString &key);
    // Checks that a data source with these values could be written now: names and
    // values acceptable, no password among them, the file writable.
    static Status checkWritable(Scope scope, const QString &name, const Values &values);

    // Writes a new data source: its values in the given order, then its entry in the
    // list section naming `driver`. Fails, writing nothing, when it exists already.
    static Status createDataSource(Scope scope, const QString &name, const QString &driver,
                                   const Values &values);
    // Replaces a data source: checks first that the new one can be written, only
    // then removes the old one and writes the new one.
    static Status replaceDataSource(Scope scope, const QString &name, const QString &driver,
                                    const Values &values);
    // Sets one value of an existing data source.
    static Status writeValue(Scope scope, const QString &name, const QString &key,
                             const QString &text);
    // Removes one value of an existing data source; its other values stay as they are.
    static Status removeValue(Scope scope, const QString &name, const QString &key);
    // Removes a data source and its entry in the list section.
    static Status removeDataSource(Scope scope, const QString &name);

    // The odbc.ini file of a scope for this process.
    static QString iniPath(Scope scope);
};
