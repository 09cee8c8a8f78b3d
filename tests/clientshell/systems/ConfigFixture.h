#pragma once

#include "platform/Dialogs.h"
#include "platform/OdbcSources.h"
#include "platform/Registry.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

// A machine of its own for one test: real unixODBC files (ODBCINI, ODBCSYSINI,
// HOME) and a registry store in a temporary folder, boxes answered and recorded,
// and modal dialogs driven in the order the test expects them. unixODBC reads
// ODBCSYSINI once per process, so the system files live in one folder for the whole
// test program and each fixture empties them.
class ConfigFixture
{
public:
    ConfigFixture()
    {
        qputenv("ODBCINI", m_dir.filePath(QStringLiteral(".odbc.ini")).toUtf8());
        qputenv("ODBCSYSINI", systemFolder().path().toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("PILVARO_REGISTRY", m_dir.filePath(QStringLiteral("registry.db")).toUtf8());
        writeFile(QStringLiteral("etc/odbc.ini"), QByteArray());
        writeFile(QStringLiteral("etc/odbcinst.ini"), QByteArray());
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            boxes << box.text;
            return Dialogs::Ok;
        });
        Dialogs::setModalHook([this](QDialog *dialog) { return runModal(dialog); });
    }

    ~ConfigFixture()
    {
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }

    ConfigFixture(const ConfigFixture &) = delete;
    ConfigFixture &operator=(const ConfigFixture &) = delete;

    bool isValid() const { return m_dir.isValid() && systemFolder().isValid(); }

    // Files relative to the folder: ".odbc.ini" (user data sources),
    // "etc/odbc.ini" (system ones), "etc/odbcinst.ini" (drivers).
    void writeFile(const QString &name, const QByteArray &text)
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        // unixODBC keeps values it has read for a while; a write through it drops them.
        OdbcSources::removeDataSource(OdbcSources::Scope::System, QStringLiteral("fixture-none"));
    }

    QString readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The IBM i Access driver and a HiT driver, each installed under its section name.
    void installDrivers(bool ibm = true, bool hit = true)
    {
        QByteArray text = "[SQLite3]\nDriver=libsqlite3odbc.so\n";
        if (ibm)
            text += "[IBM i Access ODBC Driver]\nDriver=/opt/ibm/iaccess/lib64/libcwbodbc.so\n";
        if (hit)
            text += "[HiT ODBC/400 Optimized 32bit]\nDriver=/opt/hit/lib/libhsopt32.so\n";
        writeFile(QStringLiteral("etc/odbcinst.ini"), text);
    }

    static void writeRegistry(Registry::Root root, const QString &key, const QString &name, const QString &text)
    {
        Registry registry(root);
        QVERIFY(registry.openKey(key, true));
        QVERIFY(registry.writeString(name, text));
    }

    // What `odbcinst -q -s -n <name>` shows of a data source, one "name=value" a line.
    static QString odbcinstShows(const QString &name)
    {
        QProcess process;
        process.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), name});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Queues the driver of the next modal dialog, which must be a `Form`; the
    // driver returns nothing and the dialog's result is the run's result.
    template<typename Form>
    void expectModal(std::function<void(Form *)> driver)
    {
        m_drivers.push_back([driver](QDialog *dialog) {
            Form *form = qobject_cast<Form *>(dialog);
            if (!form)
                return false;
            form->show();
            driver(form);
            return true;
        });
    }

    bool allModalsRun() const { return m_drivers.empty() && m_unexpected.isEmpty(); }
    QStringList unexpectedModals() const { return m_unexpected; }

    QStringList boxes;

private:
    static QTemporaryDir &systemFolder()
    {
        static QTemporaryDir folder;
        return folder;
    }

    QString path(const QString &name) const
    {
        const QString system = QStringLiteral("etc/");
        return name.startsWith(system) ? systemFolder().filePath(name.mid(system.size())) : m_dir.filePath(name);
    }

    // The driver is taken off the queue before it runs, since it may run dialogs of
    // its own.
    int runModal(QDialog *dialog)
    {
        std::function<bool(QDialog *)> driver;
        if (!m_drivers.empty()) {
            driver = std::move(m_drivers.front());
            m_drivers.pop_front();
        }
        if (!driver || !driver(dialog)) {
            m_unexpected << QString::fromLatin1(dialog->metaObject()->className());
            return QDialog::Rejected;
        }
        const int result = dialog->isVisible() ? int(QDialog::Rejected) : dialog->result();
        dialog->hide();
        return result;
    }

    QTemporaryDir m_dir;
    std::deque<std::function<bool(QDialog *)>> m_drivers;
    QStringList m_unexpected;
};
