#pragma once

#include "resources/templates/PolicyTemplate.h"
#include "resources/templates/SummaryLine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every rule of the policy editor's pages that is not drawing: the policy the pages
// show, the threshold whose actions the one action panel edits, the validation of the
// threshold boxes, the pages that show, the option dialogs, the QAQQINI check and the
// Create/Update button. The pages read from it and write into it.
class EditorModel
{
public:
    // The action whose options the threshold options dialog edits.
    enum class OptionsMode { ChangeJob, ChangeQuery, Cancel }; // CHGJOB, CHGQRY, CANQRY
    // The detail panel the action panel shows.
    enum class Panel { Empty, Log, Message, ChangeJob, ChangeQuery, CallProgram, Cancel };

    struct ThresholdOptions
    {
        int jobTypes = 0; // 0 all jobs, 1 batch only, 2 interactive only
        QString cpu;      // "*NONE" or "10" .. "90"
    };

    struct Button
    {
        QString caption; // "Create" or "Update"
        bool enabled = false;
    };

    // A profile under Users and on the Who page: its name and image.
    struct ProfileNode
    {
        QString name;
        int image = 0;

        friend bool operator==(const ProfileNode &, const ProfileNode &) = default;
    };

    static QString newName();        // "<New Policy>"
    static QString newDescription(); // "<New Policy Description>"
    static const QStringList &cpuChoices(); // "*NONE", "10" .. "90"
    static const QStringList &priorityChoices(); // "*SAME", "10", "15", "20", "30" .. "90", "99"
    static const QStringList &degreeChoices();   // "2" .. "12"
    static const QStringList &queryLimitChoices(); // "*SYSVAL", "*NOMAX", "60" .. "14400"

    EditorModel();

    const PolicyTemplate &policy() const { return m_policy; }
    PolicyTemplate &policy() { return m_policy; }
    // The policy as the writer takes it. Thresholds and actions the pages do not show
    // are written as they were read, so that an update keeps them; a policy begun with
    // the page defaults has none of its own, and writes every threshold "*NOMAX".
    PolicyTemplate policyToWrite() const;

    // The lists last read of the host: the templates that exist, and what loading reads.
    void setLists(const PolicyLists &lists) { m_lists = lists; }
    const PolicyLists &lists() const { return m_lists; }

    // The pages' defaults for a policy of that command; the simulation choice and the
    // threshold boxes keep what they hold.
    void reset(const QString &exitType);
    // The defaults, then the template of that name and command from the lists.
    void load(const QString &name, const QString &exitType);
    // A new policy with the defaults, or with everything of a template but its name
    // and description.
    void startNew(const QString &exitType);
    void startNewFrom(const QString &name, const QString &exitType);

    // Pages: the resource defaults, resource controls and tracking pages show while the
    // command may be used, and resource controls only for Run Query and Open Query File.
    bool showsOptionPages() const;
    bool showsResourceControls() const;

    // Thresholds. A box's text is kept as typed; validation derives the boxes, labels
    // and threshold pages and gives the problem to show (empty when there is none).
    void setThreshold(int index, const QString &text);
    QString validateThresholds();
    const Thresholds::Outcome &thresholds() const { return m_thresholds; }

    // The one set of action controls edits the slot of the current threshold.
    int currentThreshold() const { return m_current; }
    ActionSlot &slot() { return m_policy.actions[m_current]; }
    const ActionSlot &slot() const { return m_policy.actions[m_current]; }
    void setCurrentThreshold(int index);
    // The panel shown for a slot: the first action on of cancel, call, change job,
    // change query, message and log.
    static Panel panelFor(const ActionSlot &slot);
    // The degree is asked only for parallelism "*NBRTASKS".
    static bool takesDegree(const QString &parallelism);

    // Tracking use of the command brings the logging of each statement with it.
    void setTrackUse(bool on);

    ThresholdOptions thresholdOptions(OptionsMode mode) const;
    void applyThresholdOptions(OptionsMode mode, const ThresholdOptions &options);

    // "CHKOBJ lib/QAQQINI *FILE" for a library; nothing for an empty box, and nothing
    // with the reason in `problem` for a text that is no library name.
    static std::optional<QString> qaqqiniCheck(const QString &library, QString *problem);
    static QString qaqqiniFailure(const QString &library, const QString &error);

    // The program and subset that list the profiles, and their nodes: "*PUBLIC", then
    // each profile, image 6 for a group and 5 for a user.
    static QString profileProgram();       // "YKLSTUSR"
    static QString profileSubset();        // "*USER"
    static QList<ProfileNode> profileNodes(const HostList &rows);

    // "Update" when a template of the name box's name exists (of any command); enabled
    // while the name is given and the thresholds are valid.
    Button summaryButton() const;
    // The commands of the existing templates of that name (a name may stand for a
    // template of each command); empty when there is none.
    QStringList commandsOf(const QString &name) const;

    SummaryLines summary() const;

private:
    ActionScope &scopeOf(OptionsMode mode);
    const ActionScope &scopeOf(OptionsMode mode) const;

    PolicyTemplate m_policy;
    PolicyLists m_lists;
    Thresholds::Outcome m_thresholds;
    int m_current = 0;
    bool m_readFromHost = false; // loaded, or begun from a loaded template
};
