/*
 * Maps a column's declared SQLite type to the type and lengths the host's field catalogue shows.
 * parse splits the declaration into an uppercased type name and up to two numbers. fromDeclared
 * then picks one of the builders (character, number, varying, decimal) or a fixed date or time
 * size. Type names it does not recognise, including an empty one, are described as CLOB.
 */
#include "hostsim/catalogue/CatalogueFieldType.h"

#include <QRegularExpression>

namespace {

constexpr int characterCcsid = 37;

// A value of -1 in first or second means the declaration gave no such number.
struct Declared
{
    QString name;
    int first = -1;
    int second = -1;
};

Declared parse(const QString &declaredType)
{
    // Only letters and spaces may form the name, and the numbers must be unsigned. For "decimal(7,
    // 2)" the result is name DECIMAL, first 7, second 2. For "CHARACTER  VARYING(20)" the spaces
    // are simplified to one, giving "CHARACTER VARYING" with first 20. A string that does not
    // match leaves every capture empty.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([A-Z ]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(declaredType);
    Declared declared{m.captured(1).simplified().toUpper()};
    if (!m.captured(2).isEmpty())
        declared.first = m.captured(2).toInt();
    if (!m.captured(3).isEmpty())
        declared.second = m.captured(3).toInt();
    return declared;
}

CatalogueFieldType character(const QString &type, int length)
{
    CatalogueFieldType field{type, length};
    field.ccsid = characterCcsid;
    return field;
}

CatalogueFieldType number(const QString &type, int bytes, int digits, int scale, const char *radix)
{
    CatalogueFieldType field{type, bytes};
    field.digits = digits;
    field.scale = scale;
    field.radix = QString::fromLatin1(radix);
    return field;
}

// A varying field takes two more bytes in the record than its longest value. VARCHAR(50) gives a
// buffer length of 52 and a data length of 50. Binary data gets no CCSID.
CatalogueFieldType varying(const QString &type, int length, bool text)
{
    CatalogueFieldType field{type, length + 2};
    field.dataLength = length;
    if (text)
        field.ccsid = characterCcsid;
    return field;
}

CatalogueFieldType decimal(const QString &type, const Declared &declared)
{
    // Without a precision, 5 digits are used. A missing scale (-1) becomes 0.
    const int digits = declared.first > 0 ? declared.first : 5;
    const int scale = qMax(declared.second, 0);
    // Packed decimals take half a byte a digit and one for the sign; zoned ones a byte a digit.
    const int bytes = type == QLatin1String("DECIMAL") ? digits / 2 + 1 : digits;
    // DECIMAL(7,2) takes 7/2+1 = 4 bytes, while NUMERIC(7,2) takes 7 bytes. Both report 7 digits,
    // scale 2 and radix D.
    return number(type, bytes, digits, scale, "D");
}

} // namespace

CatalogueFieldType CatalogueFieldType::fromDeclared(const QString &declaredType)
{
    const Declared declared = parse(declaredType);
    const QString &name = declared.name;
    // A character type without a length, such as plain "CHAR", gets length 1.
    const int length = declared.first > 0 ? declared.first : 1;
    if (name == QLatin1String("VARCHAR") || name == QLatin1String("CHARACTER VARYING")
        || name == QLatin1String("CHAR VARYING"))
        return varying(QStringLiteral("VARCHAR"), length, true);
    if (name == QLatin1String("CHAR") || name == QLatin1String("CHARACTER"))
        return character(QStringLiteral("CHAR"), length);
    if (name == QLatin1String("DECIMAL") || name == QLatin1String("DEC"))
        return decimal(QStringLiteral("DECIMAL"), declared);
    if (name == QLatin1String("NUMERIC"))
        return decimal(QStringLiteral("NUMERIC"), declared);
    if (name == QLatin1String("SMALLINT"))
        return number(QStringLiteral("SMALLINT"), 2, 4, 0, "B");
    if (name == QLatin1String("INTEGER") || name == QLatin1String("INT"))
        return number(QStringLiteral("INTEGER"), 4, 9, 0, "B");
    if (name == QLatin1String("BIGINT"))
        return number(QStringLiteral("BIGINT"), 8, 18, 0, "B");
    if (name == QLatin1String("REAL") || name == QLatin1String("FLOAT") || name == QLatin1String("DOUBLE"))
        return number(QStringLiteral("FLOAT"), 8, 17, 0, "B");
    // Dates, times and timestamps get only a type and a buffer length; every other value stays
    // null.
    if (name == QLatin1String("DATE"))
        return {QStringLiteral("DATE"), 10};
    if (name == QLatin1String("TIME"))
        return {QStringLiteral("TIME"), 8};
    if (name == QLatin1String("TIMESTAMP"))
        return {QStringLiteral("TIMESTAMP"), 26};
    // Without a length, BLOB and CLOB get 1048576, so their buffer length is 1048578.
    if (name == QLatin1String("BLOB"))
        return varying(QStringLiteral("BLOB"), declared.first > 0 ? declared.first : 1048576, false);
    // Anything else (CLOB, TEXT, no declared type) holds text of any length.
    return varying(QStringLiteral("CLOB"), declared.first > 0 ? declared.first : 1048576, true);
}
