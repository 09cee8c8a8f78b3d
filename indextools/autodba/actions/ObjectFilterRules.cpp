/*
 * Holds the rules of the object filter and discovery dialogs as free functions. A fixed category
 * list maps display texts to host codes, and choice tables narrow the stage and filter lists as
 * one or the other changes. The checks return the first broken rule as a message, or an empty
 * string when the input passes. verifyFilter runs its checks in a fixed order, so an earlier
 * message hides later ones; verifyDiscover uses only the special-value, empty and name checks. The
 * command builders test nothing themselves: they paste their arguments into the host command text
 * as given.
 */
#include "indextools/autodba/actions/ObjectFilterRules.h"

#include "hostaccess/ObjectName.h"

#include <QList>

namespace {

const QString discovery = QStringLiteral("*DISCOVERY");
const QString action = QStringLiteral("*ACTION");
const QString include = QStringLiteral("*INCLUDE");
const QString exclude = QStringLiteral("*EXCLUDE");
const QString all = QStringLiteral("*ALL");
const QString correctIt = QStringLiteral("Correct it and try again.");
// The library special values that specialValueRules accepts; any other library text starting with
// "*" is refused there. *ALL is also the one special value accepted for an object.
const QStringList librarySpecials = {QStringLiteral("*ALLUSR"), all, QStringLiteral("*LIBL"), QStringLiteral("*CURLIB"),
                                     QStringLiteral("*USRLIBL")};

// A host name, or a generic one: a name's beginning followed by "*".
bool isNameOrGeneric(const QString &text)
{
    // The size check keeps a lone "*" out of this branch, since chopping it would leave an empty
    // name. For example, "PAY*" is tested as "PAY", while "PAY" is tested as it stands.
    if (text.endsWith(u'*') && text.size() > 1)
        return ObjectName::isValid(text.chopped(1));
    return ObjectName::isValid(text);
}

// Only texts that start with "*" are judged here; plain names pass and are left to nameRules. The
// library is checked before the object, so when both are wrong only the library's message comes
// back.
QString specialValueRules(const QString &library, const QString &object)
{
    if (library.startsWith(u'*') && !librarySpecials.contains(library))
        return library + QStringLiteral(" is an invalid special value for library name. ") + correctIt;
    if (object.startsWith(u'*') && object != all)
        return object + QStringLiteral(" is an invalid special value for object name. ") + correctIt;
    return {};
}

// Texts starting with "*" are skipped because specialValueRules covers them; every other text must
// be a host name or a generic one. An empty text does not start with "*" either, so both verify
// functions test for emptiness before calling this.
QString nameRules(const QString &library, const QString &object)
{
    if (!library.startsWith(u'*') && !isNameOrGeneric(library))
        return library + QStringLiteral(" is not a valid library name. ") + correctIt;
    if (!object.startsWith(u'*') && !isNameOrGeneric(object))
        return object + QStringLiteral(" is not a valid object name. ") + correctIt;
    return {};
}

QString emptyInput()
{
    return QStringLiteral("Empty input is invalid. Fill in all of the values and try again.");
}

QString filterCommand(const QString &verb, const QString &code, const QString &library, const QString &object,
                      const QString &stage, const QString &filter)
{
    return verb + QStringLiteral(" ACTIONTYPE(") + code + QStringLiteral(") OBJFILTER(") + library + u'/' + object
           + QStringLiteral(") STAGE(") + stage + QStringLiteral(") FILTER(") + filter + u')';
}

// Ties the index advice category to a single pair: *INCLUDE with *DISCOVERY belongs to that
// category only, and that category allows nothing else. For example, 'Unused index' with *INCLUDE
// *DISCOVERY fails the first test, and 'Index advice discovery' with *EXCLUDE *DISCOVERY fails the
// second.
QString stageFilterRules(const QString &categoryText, const QString &stage, const QString &filter)
{
    const bool indexAdvice = categoryText == ObjectFilterRules::indexAdviceDiscovery();
    if (filter == include && stage == discovery && !indexAdvice)
        return QStringLiteral("At this time, only allowable *INCLUDE *DISCOVERY filter is 'Index advice discovery'. ")
               + correctIt;
    if (indexAdvice && (filter != include || stage != discovery))
        return QStringLiteral("At this time 'Index advice discovery' category is permitted for *INCLUDE *DISCOVERY "
                              "filter only. ")
               + correctIt;
    return {};
}

// Any library starting with "*" counts as a wildcard, so special values such as *ALLUSR fall under
// these tests too. With *ACTION only *ALL passes, and with *EXCLUDE *DISCOVERY no wildcard passes.
// The list values *LIBL, *USRLIBL and *CURLIB pass only with *INCLUDE *DISCOVERY.
QString leadingWildcardRules(const QString &library, const QString &stage, const QString &filter)
{
    const bool wildcard = library.startsWith(u'*');
    if (filter == include && stage == action && wildcard && library != all)
        return QStringLiteral("Library for Include filter for Action stage cannot have a leading wildcard or has to be "
                              "special value of *ALL. ")
               + correctIt;
    if (filter == exclude && stage == action && wildcard && library != all)
        return QStringLiteral("Library for Exclude filter for Action stage cannot have a leading wildcard or has to be "
                              "special value of *ALL. ")
               + correctIt;
    if (filter == exclude && stage == discovery && wildcard)
        return QStringLiteral("Library for Exclude filter for Discovery stage cannot have a leading wildcard. ") + correctIt;
    const QStringList listValues = {QStringLiteral("*LIBL"), QStringLiteral("*USRLIBL"), QStringLiteral("*CURLIB")};
    if (listValues.contains(library) && (filter == exclude || stage == action))
        return QStringLiteral("Special library value ") + library + QStringLiteral(" is not allowed with ")
               + QStringLiteral("*EXCLUDE filter or *ACTION stage. ") + correctIt;
    return {};
}

} // namespace

namespace ObjectFilterRules {

// The list is built on the first call and then shared by reference; its order is the dialog's list
// order and the source of the indexes that ConvertToCategory returns.
const QList<Category> &categories()
{
    static const QList<Category> list = {
        {QStringLiteral("Index advice discovery"), QStringLiteral("*AUTOINDEX")},
        {QStringLiteral("Unused index"), QStringLiteral("*UNUSEDIDX")},
        {QStringLiteral("Select/Omit index"), QStringLiteral("*SOINDEX")},
        {QStringLiteral("Duplicate index"), QStringLiteral("*DUPEINDEX")},
        {QStringLiteral("Convert to 1TB index"), QStringLiteral("*FOURGBIDX")},
        {QStringLiteral("Recreate large page index"), QStringLiteral("*PGSZINDEX")},
        {QStringLiteral("Clustered index"), QStringLiteral("*RGZINDEX")},
        {QStringLiteral("Forced access path"), QStringLiteral("*FRCINDEX")},
        {QStringLiteral("Create index"), QStringLiteral("*CRTINDEX")},
        {QStringLiteral("Unused AutoDBA index"), QStringLiteral("*UNUSEDAIX")},
    };
    return list;
}

// Matches the display text exactly, case included.
QString ConvertCategory(const QString &text)
{
    for (const Category &category : categories()) {
        if (category.text == text)
            return category.code;
    }
    return QStringLiteral("*INVALID_INPUT");
}

// Linear search by code. For example, "*SOINDEX" gives 2, the third entry.
int ConvertToCategory(const QString &code)
{
    for (int i = 0; i < categories().size(); ++i) {
        if (categories().at(i).code == code)
            return i;
    }
    return -1;
}

QString indexAdviceDiscovery()
{
    return QStringLiteral("Index advice discovery");
}

// Choices hold the stage list, the selected stage, the filter list and the selected filter, in
// that order. The index advice category is limited to *DISCOVERY and *INCLUDE; every other
// category offers both stages and both filters, with *ACTION and *EXCLUDE selected.
Choices forCategory(const QString &categoryText)
{
    if (categoryText == indexAdviceDiscovery())
        return {{discovery}, discovery, {include}, include};
    return {{discovery, action}, action, {include, exclude}, exclude};
}

// Only the filter half is filled; the stage half stays empty. *ACTION allows both filters, while
// any other stage, *DISCOVERY included, offers *EXCLUDE alone.
Choices forStage(const QString &stage)
{
    if (stage == action)
        return {{}, {}, {include, exclude}, exclude};
    return {{}, {}, {exclude}, exclude};
}

// The reverse of forStage: *EXCLUDE allows both stages, and any other filter, *INCLUDE included,
// offers only *ACTION. *ACTION is selected either way, and the filter half stays empty.
Choices forFilter(const QString &filter)
{
    if (filter == exclude)
        return {{discovery, action}, action, {}, {}};
    return {{action}, action, {}, {}};
}

QString stageOfMarker(const QString &marker)
{
    return marker == QLatin1String("D") ? discovery : marker == QLatin1String("A") ? action : QString();
}

QString filterOfMarker(const QString &marker)
{
    return marker == QLatin1String("I") ? include : marker == QLatin1String("E") ? exclude : QString();
}

// The category pairing and the special values are checked first; then an unknown stage or filter;
// then emptiness. Because of this order, an empty stage is reported as an invalid special value
// for filter stage rather than as empty input. The wildcard rules run before the name rules, so a
// wildcard message wins over a name message.
QString verifyFilter(const QString &categoryText, const QString &library, const QString &object,
                     const QString &stage, const QString &filter)
{
    QString message = stageFilterRules(categoryText, stage, filter);
    if (message.isEmpty())
        message = specialValueRules(library, object);
    if (!message.isEmpty())
        return message;
    if (stage != discovery && stage != action)
        return stage + QStringLiteral(" is an invalid special value for filter stage. ") + correctIt;
    if (filter != include && filter != exclude)
        return filter + QStringLiteral(" is an invalid special value for filter action. ") + correctIt;
    if (library.isEmpty() || object.isEmpty() || stage.isEmpty() || filter.isEmpty() || categoryText.isEmpty())
        return emptyInput();
    message = leadingWildcardRules(library, stage, filter);
    return message.isEmpty() ? nameRules(library, object) : message;
}

// Runs the same checks as verifyFilter without the stage, filter and category rules: special
// values first, then emptiness, then names.
QString verifyDiscover(const QString &library, const QString &object)
{
    QString message = specialValueRules(library, object);
    if (message.isEmpty() && (library.isEmpty() || object.isEmpty()))
        message = emptyInput();
    return message.isEmpty() ? nameRules(library, object) : message;
}

// A code must be "*" followed by a valid host name. For example, "*SOINDEX" is tested as
// "SOINDEX", while a code without the leading "*" fails at once.
bool isValidCode(const QString &code)
{
    return code.startsWith(u'*') && ObjectName::isValid(code.mid(1));
}

QString addCommand(const QString &code, const QString &library, const QString &object, const QString &stage,
                   const QString &filter)
{
    return filterCommand(QStringLiteral("ADDOBJFLT"), code, library, object, stage, filter);
}

QString removeCommand(const QString &code, const QString &library, const QString &object, const QString &stage,
                      const QString &filter)
{
    return filterCommand(QStringLiteral("RMVOBJFLT"), code, library, object, stage, filter);
}

// For example, library MYLIB and object ORD* give DISCOVER FILEFILTER(MYLIB/ORD*).
QString discoverCommand(const QString &library, const QString &object)
{
    return QStringLiteral("DISCOVER FILEFILTER(") + library + u'/' + object + u')';
}

} // namespace ObjectFilterRules
