/*
 * Turns a plan's temporary index build into the row the create-index dialog takes.
 */
#include "explain/IndexHandOff.h"

#include "explain/model/TIndexBuild.h"

namespace IndexHandOff {

namespace {

void shorten(QString &text, const QString &word, const QString &replacement)
{
    const QString blankWord = u' ' + word;
    // Only words after a blank match, in any case. The replacement is padded to the word's length,
    // so offsets after it stay valid and the search resumes just past it.
    for (qsizetype at = text.indexOf(blankWord, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(blankWord, at + blankWord.size(), Qt::CaseInsensitive))
        text.replace(at + 1, word.size(), replacement.leftJustified(word.size(), u' '));
}

} // namespace

QString keyList(const QString &keyFields)
{
    QString keys = keyFields;
    shorten(keys, QStringLiteral("ASCEND"), QStringLiteral("ASC"));
    shorten(keys, QStringLiteral("DESCEND"), QStringLiteral("DESC"));
    return keys;
}

IdxListRow rowFor(const TIndexBuild &build)
{
    const QString keys = keyList(build.KeyFields);
    // The name is IX plus the scanned file, and the key list is given twice.
    return {QStringLiteral("IX") + build.ScanFile,
            {build.ScanLib, keys, build.ScanLib, build.ScanFile, QStringLiteral("B"), keys, QStringLiteral("0")}};
}

QString category()
{
    return QStringLiteral("SQL visual explain");
}

} // namespace IndexHandOff
