#pragma once

#include <QPointer>
#include <QString>

class QObject;

// The application object of each program: its title (several behaviours switch on
// it, e.g. "Quillantrex" and "Quillantrex service installation"), its help file, the
// input filter of the modal wait, message pumping and the busy cursor.
class Application
{
public:
    static QString title();
    static void setTitle(const QString &title);

    // Whether this program is the push service (its title is "Quillantrex"): its
    // connections show no socket boxes and its result sets poll while they wait.
    static bool isService();

    static QString helpFile();
    static void setHelpFile(const QString &path);

    // The application-wide input filter of a host wait (an event filter on the
    // application). Installing replaces any previous one; nullptr removes it.
    static void setInputFilter(QObject *filter);
    static QObject *inputFilter();
    // Whether a box or window has lifted the input filter of a wait still going on.
    static bool isInputFilterLifted();

    // Lifts the input filter for its lifetime and puts it back afterwards, so that a
    // box or window shown during a wait can be used.
    class FilterLifted
    {
    public:
        FilterLifted();
        ~FilterLifted();
        FilterLifted(const FilterLifted &) = delete;
        FilterLifted &operator=(const FilterLifted &) = delete;

    private:
        QPointer<QObject> m_saved;
        quint64 m_liftedAt = 0;
        bool m_lifted = false;
    };

    // Handles pending events and returns (ProcessMessages).
    static void processMessages();
    // Waits for at least one event and handles it (HandleMessage).
    static void handleMessage();

    // Shows the busy cursor for its lifetime.
    class BusyCursor
    {
    public:
        BusyCursor();
        ~BusyCursor();
        BusyCursor(const BusyCursor &) = delete;
        BusyCursor &operator=(const BusyCursor &) = delete;

    private:
        bool m_shown;
    };

private:
    // Counts installations and removals of the input filter.
    static quint64 inputFilterChanges();
};
