/*
 * Holds the policy being edited and the lists read from the host, and derives from them what the
 * pages show: threshold validation, the panel for a slot, threshold-option values, the QAQQINI
 * check command, the profile nodes and the Create/Update button. Loading runs reset first and
 * validateThresholds after, so m_thresholds follows m_policy.thresholds. The current threshold
 * index picks the action slot that slot(), scopeOf and the options methods read and write.
 * m_readFromHost decides whether policyToWrite keeps the thresholds and actions or replaces them.
 */
#include "resources/editor/EditorModel.h"

#include "resources/templates/TemplateChecks.h"
#include "resources/templates/TemplateSummary.h"

namespace {

// The letter for each jobTypes index: 0 is 'A', 1 is 'B', 2 is 'I'.
const QString jobTypeLetters = QStringLiteral("ABI");

} // namespace

QString EditorModel::newName()
{
    return QStringLiteral("<New Policy>");
}

QString EditorModel::newDescription()
{
    return QStringLiteral("<New Policy Description>");
}

const QStringList &EditorModel::cpuChoices()
{
    // Each list is a function-local static, built on first use and shared by all callers.
    static const QStringList list{"*NONE", "10", "20", "30", "40", "50", "60", "70", "80", "90"};
    return list;
}

const QStringList &EditorModel::priorityChoices()
{
    static const QStringList list{"*SAME", "10", "15", "20", "30", "40", "50", "60", "70", "80", "90", "99"};
    return list;
}

const QStringList &EditorModel::degreeChoices()
{
    static const QStringList list{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    return list;
}

const QStringList &EditorModel::queryLimitChoices()
{
    static const QStringList list{"*SYSVAL", "*NOMAX", "60", "120", "300", "900", "1800", "3600", "7200", "14400"};
    return list;
}

EditorModel::EditorModel()
{
    // Validated at construction so thresholds() holds an outcome for the default boxes before any
    // reset or load.
    m_thresholds = Thresholds::validate(m_policy.thresholds);
}

void EditorModel::reset(const QString &exitType)
{
    PolicyTemplate fresh;
    fresh.exitType = exitType;
    // Only takeActions and the thresholds carry over; every other field returns to
    // PolicyTemplate's defaults, and the current threshold goes back to the first.
    fresh.takeActions = m_policy.takeActions;
    fresh.thresholds = m_policy.thresholds;
    m_policy = fresh;
    m_current = 0;
    m_readFromHost = false;
    validateThresholds();
}

void EditorModel::load(const QString &name, const QString &exitType)
{
    reset(exitType);
    m_policy = PolicyTemplate::fromRows(name, exitType, m_lists, m_policy);
    // Set after fromRows so that policyToWrite writes the thresholds and actions as they were
    // read.
    m_readFromHost = true;
    validateThresholds();
}

PolicyTemplate EditorModel::policyToWrite() const
{
    PolicyTemplate written = m_policy;
    // Only a policy neither loaded nor begun from a loaded one, whose command shows no resource
    // controls, has its thresholds filled with noMax and its actions cleared; in every other case
    // the copy is the policy as it stands.
    if (!m_readFromHost && !showsResourceControls()) {
        written.thresholds.fill(Thresholds::noMax());
        written.actions = {};
    }
    return written;
}

void EditorModel::startNew(const QString &exitType)
{
    reset(exitType);
    m_policy.name = newName();
    m_policy.description = newDescription();
}

void EditorModel::startNewFrom(const QString &name, const QString &exitType)
{
    // load leaves m_readFromHost true, so the copy still writes the thresholds and actions of its
    // source template although its name and description are replaced.
    load(name, exitType);
    m_policy.name = newName();
    m_policy.description = newDescription();
}

bool EditorModel::showsOptionPages() const
{
    return m_policy.allowAccess;
}

bool EditorModel::showsResourceControls() const
{
    return m_policy.hasResourceControls();
}

void EditorModel::setThreshold(int index, const QString &text)
{
    m_policy.thresholds[index] = text;
}

QString EditorModel::validateThresholds()
{
    m_thresholds = Thresholds::validate(m_policy.thresholds);
    // The boxes take the outcome's derived texts only when valid; while invalid the typed texts
    // stay as they are, and the problem is returned for the page to show.
    if (m_thresholds.isValid())
        m_policy.thresholds = m_thresholds.boxes;
    return m_thresholds.problem;
}

void EditorModel::setCurrentThreshold(int index)
{
    // Not range-checked: slot() indexes m_policy.actions with it, so callers keep it within that
    // array.
    m_current = index;
}

EditorModel::Panel EditorModel::panelFor(const ActionSlot &slot)
{
    // The order of the tests sets the priority: a slot with both cancel and log on shows the
    // Cancel panel.
    if (slot.cancel)
        return Panel::Cancel;
    if (slot.callProgram)
        return Panel::CallProgram;
    if (slot.changeJob)
        return Panel::ChangeJob;
    if (slot.changeQuery)
        return Panel::ChangeQuery;
    if (slot.message)
        return Panel::Message;
    if (slot.log)
        return Panel::Log;
    return Panel::Empty;
}

bool EditorModel::takesDegree(const QString &parallelism)
{
    return parallelism == QLatin1String("*NBRTASKS");
}

void EditorModel::setTrackUse(bool on)
{
    m_policy.tracking.trackUse = on;
    // Both flags take the same value, so turning tracking off also stops the statement logging.
    m_policy.tracking.logStatements = on;
}

ActionScope &EditorModel::scopeOf(OptionsMode mode)
{
    return const_cast<ActionScope &>(std::as_const(*this).scopeOf(mode));
}

const ActionScope &EditorModel::scopeOf(OptionsMode mode) const
{
    switch (mode) {
    case OptionsMode::ChangeJob:
        return slot().jobScope;
    case OptionsMode::ChangeQuery:
        return slot().queryScope;
    case OptionsMode::Cancel:
        // Cancel leaves the switch for the shared return, so the function returns a scope on every
        // path.
        break;
    }
    return slot().cancelScope;
}

EditorModel::ThresholdOptions EditorModel::thresholdOptions(OptionsMode mode) const
{
    const ActionScope &scope = scopeOf(mode);
    // A jobTypes of "B" gives 1; an empty, longer or unknown text gives -1, which shows as 0, all
    // job types.
    const qsizetype item = scope.jobTypes.size() == 1 ? jobTypeLetters.indexOf(scope.jobTypes) : -1;
    return {item < 0 ? 0 : int(item), scope.cpu};
}

void EditorModel::applyThresholdOptions(OptionsMode mode, const ThresholdOptions &options)
{
    ActionScope &scope = scopeOf(mode);
    // Always stores a single letter, so a scope that held an unknown text becomes "A" when applied
    // with 0.
    scope.jobTypes = jobTypeLetters.at(options.jobTypes);
    scope.cpu = options.cpu;
}

std::optional<QString> EditorModel::qaqqiniCheck(const QString &library, QString *problem)
{
    // Cleared first so an empty box returns nothing with an empty problem, which tells it apart
    // from a rejected name.
    problem->clear();
    if (library.isEmpty())
        return std::nullopt;
    *problem = TemplateChecks::library(library, QStringLiteral("QAQQINI library"));
    if (!problem->isEmpty())
        return std::nullopt;
    // For "QGPL" this gives "CHKOBJ QGPL/QAQQINI *FILE".
    return QStringLiteral("CHKOBJ ") + library + QStringLiteral("/QAQQINI *FILE");
}

QString EditorModel::qaqqiniFailure(const QString &library, const QString &error)
{
    return QStringLiteral("Error occured verifying existence of QAQQINI file in ") + library
           + QStringLiteral(" library. Error reported was \"") + error
           + QStringLiteral("\" Perform CRTDUPOBJ QAQQINI QSYS *FILE ") + library
           + QStringLiteral(" DATA(*YES) to create it in the chosen library.");
}

QString EditorModel::profileProgram()
{
    return QStringLiteral("YKLSTUSR");
}

QString EditorModel::profileSubset()
{
    return QStringLiteral("*USER");
}

QList<EditorModel::ProfileNode> EditorModel::profileNodes(const HostList &rows)
{
    constexpr int userImage = 5;
    constexpr int groupImage = 6;
    // "*PUBLIC" always comes first with the group image, then one node per row in row order.
    QList<ProfileNode> nodes{{QStringLiteral("*PUBLIC"), groupImage}};
    for (int row = 0; row < rows.size(); ++row) {
        // Only "Y" in GRPIND makes a group; any other value, empty included, gives the user image.
        const bool group = rows.value(row, QStringLiteral("GRPIND")) == QLatin1String("Y");
        nodes << ProfileNode{rows.value(row, QStringLiteral("PROFILE")), group ? groupImage : userImage};
    }
    return nodes;
}

EditorModel::Button EditorModel::summaryButton() const
{
    const QString &name = m_policy.name;
    // The placeholder name counts as no name, so a new policy cannot be created until it is
    // renamed.
    const bool named = !name.isEmpty() && name != newName();
    return {commandsOf(name).isEmpty() ? QStringLiteral("Create") : QStringLiteral("Update"),
            named && Thresholds::validate(m_policy.thresholds).isValid()};
}

QStringList EditorModel::commandsOf(const QString &name) const
{
    const HostList &permissions = m_lists.permissions;
    QStringList commands;
    for (int row = 0; row < permissions.size(); ++row) {
        // An exact text match, so names that differ in case or in blanks count as different
        // templates.
        if (permissions.value(row, QStringLiteral("TEMPLNAME")) == name)
            commands << permissions.value(row, QStringLiteral("EXITTYPE"));
    }
    return commands;
}

SummaryLines EditorModel::summary() const
{
    return TemplateSummary::lines(m_policy);
}
