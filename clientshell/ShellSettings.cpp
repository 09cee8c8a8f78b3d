/*
 * Turns values under the family registry key into the main window's fonts, grid colour, install
 * folder and first screen, and writes defaults for values other tools read. Each read starts from
 * a value the caller supplies and changes only what the key holds. Fonts pass through readFont,
 * which reads the face, colour and size itself and leaves pitch and style to applyPitch and
 * applyStyle.
 */
#include "clientshell/ShellSettings.h"

#include "platform/Registry.h"

namespace {

// One name for both writeDefaults and firstScreen, so the default written is the value read back.
const QString firstScreenName = QStringLiteral("FirstScreen");

// A boolean that is present and true.
bool isSet(const Registry &key, const QString &name)
{
    // An absent value counts as unset without being read.
    return key.valueExists(name) && key.readBool(name);
}

void applyPitch(const Registry &key, const QString &prefix, QFont &font)
{
    // The three flags are applied in turn, so the last one set wins: with VARIABLE and FIXED both
    // true the font ends fixed-pitch with the TypeWriter hint. With none set, the base's pitch
    // stays.
    if (isSet(key, prefix + QLatin1String("DEFAULT"))) {
        font.setFixedPitch(false);
        font.setStyleHint(QFont::AnyStyle);
    }
    if (isSet(key, prefix + QLatin1String("VARIABLE"))) {
        font.setFixedPitch(false);
        font.setStyleHint(QFont::SansSerif);
    }
    if (isSet(key, prefix + QLatin1String("FIXED"))) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
}

void applyStyle(const Registry &key, const QString &prefix, QFont &font)
{
    // Unlike pitch, every style flag is assigned, so an absent value clears a bold or italic the
    // base carried.
    font.setBold(isSet(key, prefix + QLatin1String("BOLD")));
    font.setItalic(isSet(key, prefix + QLatin1String("ITALIC")));
    font.setUnderline(isSet(key, prefix + QLatin1String("UNDERLINE")));
    font.setStrikeOut(isSet(key, prefix + QLatin1String("STRIKEOUT")));
}

} // namespace

QColor ShellSettings::colorFromRegistry(qint32 value)
{
    // Bytes from the low end are red, green, blue: 0x0080FF00 gives red 0x00, green 0xFF, blue
    // 0x80. The top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString ShellSettings::installDirectory(const Registry &familyKey)
{
    // Trimmed, because callers append "/file" to it.
    return familyKey.readString(QStringLiteral("InstallDir")).trimmed();
}

// The character set of a FONTCHARSET value is not applied: Qt chooses glyphs per
// character, so a font has no character set to select. It is kept, so that saving
// the options writes back what is stored.
ToolFont ShellSettings::readFont(const Registry &familyKey, const QString &prefix,
                                 const ToolFont &base)
{
    ToolFont result = base;
    result.charset = familyKey.readInteger(prefix + QLatin1String("CHARSET"), base.charset);
    const QString face = familyKey.readString(prefix);
    // An empty face keeps the base's family.
    if (!face.isEmpty())
        result.font.setFamily(face);
    const QString colorName = prefix + QLatin1String("COLOR");
    if (familyKey.valueExists(colorName))
        result.color = colorFromRegistry(familyKey.readInteger(colorName));
    const qint32 size = familyKey.readInteger(prefix + QLatin1String("SIZE"));
    // A size of zero or below keeps the base's point size.
    if (size > 0)
        result.font.setPointSize(size);
    applyPitch(familyKey, prefix, result.font);
    applyStyle(familyKey, prefix, result.font);
    return result;
}

QColor ShellSettings::gridColor(const Registry &familyKey)
{
    // Without a stored value 0xFFFFFF decodes to white.
    return colorFromRegistry(familyKey.readInteger(QStringLiteral("BACKGROUNDCOLOR"), 0xFFFFFF));
}

void ShellSettings::writeDefaults(Registry &familyKey)
{
    const QList<QPair<QString, qint32>> colors = {
        {"MONITORBACKCOLOR", 0},         {"MONITOROUTSIDECOLOR", 0xC0C0C0},
        {"MONITORBAR1COLOR", 0x00FF00},  {"MONITORBAR2COLOR", 0x00FF00},
        {"MONITORBAR3COLOR", 0x00FF00},  {"MONITORBAR4COLOR", 0x00FF00},
    };
    // Only absent values are written, so values already stored stay as they are on every start.
    for (const auto &[name, value] : colors) {
        if (!familyKey.valueExists(name))
            familyKey.writeInteger(name, value);
    }
    if (!familyKey.valueExists(firstScreenName))
        familyKey.writeString(firstScreenName, QStringLiteral("ASSIST"));
}

QString ShellSettings::firstScreen(const Registry &familyKey)
{
    return familyKey.readString(firstScreenName);
}
