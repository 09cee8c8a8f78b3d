/*
 * Checks the four threshold boxes of a policy and works out what they must read, the range label
 * beside each and whether each page of actions is shown. secondsOf turns one box into seconds or a
 * refusal. validate runs it over all four, spreads "*NOMAX" forward and then lowers finite boxes
 * from the back, so each result depends on the whole set.
 */
#include "resources/templates/Thresholds.h"

#include <algorithm>
#include <optional>

namespace {

// The size of Boxes; every loop in validate indexes both the boxes and the seconds array by it.
constexpr int count = 4;

// The seconds of a finite box; nothing for "*NOMAX"; -1 for any other text.
std::optional<int> secondsOf(const QString &text)
{
    if (Thresholds::isNoMax(text))
        return std::nullopt;
    const QString digits = text.trimmed();
    // A box of only spaces trims to empty and passes this check, then fails toInt, so it is
    // refused as -1 rather than treated as empty.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return -1;
    bool ok = false;
    const int seconds = digits.toInt(&ok);
    // Zero parses but is refused here: "0" is invalid, while "10" gives 10.
    return ok && seconds >= 1 ? seconds : -1;
}

QString notAThreshold(const QString &text)
{
    return QStringLiteral("\"%1\" is not a valid threshold. Enter a whole number of seconds, 1 or more, or *NOMAX.")
        .arg(text);
}

} // namespace

QString Thresholds::noMax()
{
    return QStringLiteral("*NOMAX");
}

bool Thresholds::isNoMax(const QString &text)
{
    return text.trimmed().compare(noMax(), Qt::CaseInsensitive) == 0;
}

const QStringList &Thresholds::choices()
{
    static const QStringList list{"10", "20", "30", "45", "60", "120", "180", "300", "600", "1200", noMax()};
    return list;
}

Thresholds::Boxes Thresholds::initial()
{
    return {QStringLiteral("20"), QStringLiteral("60"), QStringLiteral("300"), noMax()};
}

Thresholds::Outcome Thresholds::validate(const Boxes &boxes)
{
    Outcome outcome;
    outcome.boxes = boxes;
    for (const QString &box : boxes) {
        if (box.isEmpty())
            return outcome;
    }
    std::array<std::optional<int>, count> seconds;
    for (int i = 0; i < count; ++i) {
        seconds[i] = secondsOf(boxes[i]);
        if (seconds[i] == -1) {
            outcome.kind = Outcome::Kind::Invalid;
            outcome.problem = notAThreshold(boxes[i]);
            return outcome;
        }
    }
    for (int i = 1; i < count; ++i) {
        if (!seconds[i - 1])
            seconds[i].reset();
    }
    // Worked from the back so that a lowering can cascade. For example, "20", "60", "50", "*NOMAX"
    // keeps 50, lowers 60 to 49 and keeps 20. With "1", "2", "2", box 2 drops to 1 and box 1 then
    // drops to 0, which is refused.
    for (int i = count - 2; i >= 0; --i) {
        if (seconds[i] && seconds[i + 1] && *seconds[i] >= *seconds[i + 1])
            seconds[i] = *seconds[i + 1] - 1;
        if (seconds[i] && *seconds[i] < 1) {
            outcome.kind = Outcome::Kind::Invalid;
            outcome.problem = QStringLiteral("Each threshold must be at least 1 second and lower than the next one.");
            return outcome;
        }
    }
    outcome.kind = Outcome::Kind::Valid;
    for (int i = 0; i < count; ++i) {
        outcome.boxes[i] = seconds[i] ? QString::number(*seconds[i]) : noMax();
        // For "20", "49", "50", "*NOMAX" the labels read "to 48", "to 49" and "and higher"; the
        // unused fourth box has an empty label and no page.
        const bool nextFinite = i + 1 < count && seconds[i + 1];
        if (nextFinite)
            outcome.labels[i] = QStringLiteral("to ") + QString::number(*seconds[i + 1] - 1);
        else if (seconds[i])
            outcome.labels[i] = QStringLiteral("and higher");
        outcome.pages[i] = seconds[i].has_value();
    }
    return outcome;
}
