/*
 * Keeps the schedule's displayed items, each a text paired with its `TScdE` entry, in one list.
 * Each sample or one-date item is followed by its omitted-date lines, and `kindOf` tells these
 * kinds apart from the first character of the text. Edits set `Changed` and `NewEntry` on the
 * entries, and stored samples that are removed move into `m_deleted`. `statements` turns the
 * deletions and the changed samples into SQL through `ScheduleRow` and the `ScheduleTarget`
 * callbacks. `markApplied` then clears that state, and `readBack` rebuilds the items from host
 * rows.
 */
#include "clientshell/schedules/ScheduleSamples.h"

#include "clientshell/schedules/ScheduleRow.h"
#include "clientshell/schedules/ScheduleText.h"
#include "hostaccess/SqlText.h"

namespace {

const QString none = QStringLiteral("*NONE");
const QString timeFormat = QStringLiteral("HH:mm:ss");
// Stored by the host for samples whose date is not to be tested.
const QDate noDate(2000, 2, 29);

QDate sampleDate(const TScdE &entry)
{
    return ScheduleText::parseHostDate(ScheduleText::unquoted(entry.Date.trimmed()));
}

} // namespace

ScheduleSamples::Kind ScheduleSamples::kindOf(const QString &text)
{
    // A text with a leading blank is an omitted-date line, one starting with '0' or '1' is a
    // one-date item, and anything else is a sample.
    if (text.startsWith(u' '))
        return Kind::OmittedDate;
    if (text.startsWith(u'0') || text.startsWith(u'1'))
        return Kind::OneDate;
    return Kind::Sample;
}

QStringList ScheduleSamples::texts() const
{
    QStringList result;
    for (const Item &item : m_items)
        result << item.text;
    return result;
}

int ScheduleSamples::append(std::unique_ptr<TScdE> entry, const QString &text)
{
    m_items.push_back({text, std::move(entry)});
    // The new item is always last, so its index is the count minus one.
    return count() - 1;
}

int ScheduleSamples::addOmit(int row, const QDate &date)
{
    // The sample is marked changed so its row is written again with the new omit list.
    entry(row).Changed = true;
    auto omit = std::make_unique<TScdE>();
    omit->Changed = true;
    omit->NewEntry = true;
    omit->Omit = u' ' + ScheduleText::statementDate(date);
    // The new line goes directly under its sample, so the newest omit comes first. If a sample at
    // row 2 already has an omit at row 3, the new one takes row 3 and the older one moves to row
    // 4.
    m_items.insert(m_items.begin() + row + 1, Item{ScheduleText::omitText(date), std::move(omit)});
    return row + 1;
}

int ScheduleSamples::remove(int row)
{
    if (kindOf(text(row)) == Kind::OmittedDate) {
        // Removing an omit line marks the nearest sample above it as changed, so that sample's row
        // is written again without that date.
        for (int sample = row - 1; sample >= 0; --sample) {
            if (kindOf(text(sample)) != Kind::OmittedDate) {
                entry(sample).Changed = true;
                break;
            }
        }
    } else {
        int end = row + 1;
        while (end < count() && kindOf(text(end)) == Kind::OmittedDate)
            ++end;
        // The sample's omit lines are erased first, which keeps `row` pointing at the sample
        // itself.
        m_items.erase(m_items.begin() + row + 1, m_items.begin() + end);
        // Only samples already stored on the host go to `m_deleted` so that their rows get
        // deleted. New samples are simply dropped. The moved-from slot is left null until the
        // erase below removes it.
        if (!entry(row).NewEntry)
            m_deleted.push_back(std::move(m_items.at(std::size_t(row)).entry));
    }
    m_items.erase(m_items.begin() + row);
    if (m_items.empty())
        return -1;
    // The returned index is the row to select next. With three items, removing row 2 leaves two,
    // so the result is 0; an empty list gives -1.
    return row < count() ? row : 0;
}

std::pair<QDateTime, QDateTime> ScheduleSamples::periodOf(int row) const
{
    const TScdE &sample = entry(row);
    const QDate date = sampleDate(sample);
    const QDateTime start(date, QTime::fromString(sample.Time, timeFormat));
    QDateTime end(date, QTime::fromString(sample.EndTime, timeFormat));
    // An end earlier than the start crosses midnight. For 22:00 to 02:00, the end moves to 02:00
    // on the following day.
    if (end < start)
        end = end.addDays(1);
    return {start, end};
}

int ScheduleSamples::dateConflict(const QDateTime &start, const QDateTime &end) const
{
    for (int row = 0; row < count(); ++row) {
        if (kindOf(text(row)) != Kind::OneDate)
            continue;
        const auto [itemStart, itemEnd] = periodOf(row);
        // Two periods conflict when `start` lies in the item's closed range, or when it starts
        // earlier and ends at or after the item's start. The first such one-date row is returned,
        // or -1 when there is none.
        if ((start >= itemStart && start <= itemEnd) || (start < itemStart && end >= itemStart))
            return row;
    }
    return -1;
}

bool ScheduleSamples::isRunning(int row, const QDateTime &now) const
{
    if (kindOf(text(row)) != Kind::OneDate)
        return false;
    const auto [start, end] = periodOf(row);
    // The test is strict at both ends, so a period is not running at its exact start or end.
    return now > start && now < end;
}

bool ScheduleSamples::hasStarted(int row, const QDateTime &now) const
{
    // One-date items stored with `noDate` never count as started.
    if (kindOf(text(row)) != Kind::OneDate || sampleDate(entry(row)) == noDate)
        return false;
    return periodOf(row).first < now;
}

void ScheduleSamples::readBack(const std::function<QString(const QString &column)> &value)
{
    auto sample = std::make_unique<TScdE>();
    sample->Frq = value(QStringLiteral("STRSCDFRQ"));
    sample->Day = value(QStringLiteral("STRSCDDAY"));
    // The date and the omitted dates go back into statements as they were read: what
    // they hold is text, whoever stored it.
    const QString date = ScheduleText::unquoted(value(QStringLiteral("STRSCDDATE")).trimmed());
    // An empty date or *NONE is kept as it is. Any other date gets doubled quotes, so "01/02/03"
    // is stored as ''01/02/03'', the form `ScheduleRow` expects.
    sample->Date = date == none || date.isEmpty()
                       ? date
                       : QStringLiteral("''") + SqlText::escaped(date) + QStringLiteral("''");
    sample->Time = ScheduleText::unquoted(value(QStringLiteral("STRSCDTIME")));
    sample->EndTime = ScheduleText::unquoted(value(QStringLiteral("ENDSCDTIME")));
    sample->Week = value(QStringLiteral("STRSCDWEEK"));
    sample->Omit = value(QStringLiteral("STRSCDOMIT"));
    sample->StartScdId = value(QStringLiteral("STRSCDID"));
    sample->EndScdId = value(QStringLiteral("ENDSCDID"));
    // The omits are split before `append` moves `sample`, because after the move the pointer is
    // null.
    const QStringList omitted = sample->Omit.split(u' ', Qt::SkipEmptyParts);
    append(std::move(sample), value(QStringLiteral("STRSCDDSP")));
    for (const QString &piece : omitted) {
        auto omit = std::make_unique<TScdE>();
        omit->Omit = SqlText::escaped(piece);
        const QDate day = ScheduleText::parseHostDate(ScheduleText::unquoted(piece));
        // Each omit line is appended right after its sample, keeping the order the host gave.
        append(std::move(omit), ScheduleText::omitText(day));
    }
}

QList<TScdE *> ScheduleSamples::newSamples() const
{
    QList<TScdE *> result;
    for (const Item &item : m_items) {
        // Only changed new samples and one-date items are returned; omit lines are left out.
        if (item.entry->Changed && item.entry->NewEntry && kindOf(item.text) != Kind::OmittedDate)
            result << item.entry.get();
    }
    return result;
}

QStringList ScheduleSamples::stopCommands(const ScheduleTarget &target) const
{
    QStringList commands;
    // With no `stopCommand` callback set, the result is an empty list.
    if (!target.stopCommand)
        return commands;
    for (const auto &removed : m_deleted)
        commands << target.stopCommand(*removed);
    return commands;
}

void ScheduleSamples::appendDeletes(const TScdE &entry, const ScheduleTarget &target, bool withLink,
                                    QStringList *statements)
{
    *statements << ScheduleRow::deleteStatement(entry.StartScdId);
    // When the target uses two rows, the end row is deleted as well. The link row is deleted only
    // when `withLink` is set.
    if (target.twoRows)
        *statements << ScheduleRow::deleteStatement(entry.EndScdId);
    if (withLink)
        *statements << target.linkDelete(entry);
}

QStringList ScheduleSamples::statements(const ScheduleTarget &target) const
{
    QStringList result;
    for (const auto &removed : m_deleted)
        appendDeletes(*removed, target, true, &result);
    for (int row = 0; row < count(); ++row) {
        if (kindOf(text(row)) != Kind::OmittedDate && entry(row).Changed)
            appendRows(row, target, &result);
    }
    return result;
}

void ScheduleSamples::appendRows(int row, const ScheduleTarget &target, QStringList *statements) const
{
    const TScdE &sample = entry(row);
    // New samples always get a link row. Existing ones get a new link only when `relinkChanged` is
    // set. An existing sample is updated by deleting its rows and inserting them again.
    const bool link = sample.NewEntry || target.relinkChanged;
    if (!sample.NewEntry)
        appendDeletes(sample, target, link, statements);
    if (link)
        *statements << target.linkInsert(sample);
    QString omits;
    for (int omit = row + 1; omit < count() && kindOf(text(omit)) == Kind::OmittedDate; ++omit)
        omits += entry(omit).Omit.trimmed() + u' ';
    // A blank date is written as *NONE.
    const QString date = sample.Date.trimmed().isEmpty() ? none : sample.Date.trimmed();
    ScheduleRow start{sample.StartScdId, target.type, target.job, sample.Frq, sample.Day, date,
                      sample.Time, sample.Week, target.jobd, target.jobdLib, text(row),
                      target.startCommand(sample), omits};
    *statements << start.insertStatement();
    if (!target.twoRows)
        return;
    // The end row copies the start row and changes only its id, date, time and command.
    ScheduleRow end = start;
    end.id = sample.EndScdId;
    end.date = ScheduleText::endRowDate(sample, text(row));
    end.time = sample.EndTime;
    end.command = target.endCommand(sample);
    *statements << end.insertStatement();
}

void ScheduleSamples::markAllChanged()
{
    for (Item &item : m_items) {
        // Omit lines are not marked, because their sample's row carries them.
        if (kindOf(item.text) != Kind::OmittedDate)
            item.entry->Changed = true;
    }
}

void ScheduleSamples::markApplied()
{
    m_deleted.clear();
    for (Item &item : m_items) {
        item.entry->Changed = false;
        item.entry->NewEntry = false;
        // An empty date becomes *NONE, the same value the insert wrote for it.
        if (item.entry->Date.isEmpty())
            item.entry->Date = none;
    }
}
