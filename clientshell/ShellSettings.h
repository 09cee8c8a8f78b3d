#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class Registry;

// A font of the tools as the family key describes it: the face, size and style
// travel in QFont, the colour and the stored character set beside it.
struct ToolFont
{
    QFont font;
    QColor color = Qt::black;
    qint32 charset = 0; // kept as stored, not applied (see readFont)
};

// The main window's settings under the family key: the install folder, the grid and
// action-bar fonts, the grid colour, and the defaults written for the other tools.
// The caller opens the family key; every read falls back to the given value.
class ShellSettings
{
public:
    // Registry colours are stored as 0x00BBGGRR.
    static QColor colorFromRegistry(qint32 value);

    static QString installDirectory(const Registry &familyKey);
    // The FONT* values (prefix "FONT") or ACTIONFONT* values (prefix "ACTIONFONT")
    // applied to `base` in their documented order.
    static ToolFont readFont(const Registry &familyKey, const QString &prefix,
                             const ToolFont &base);
    static QColor gridColor(const Registry &familyKey);

    // Writes each MONITOR* colour and FirstScreen that is absent.
    static void writeDefaults(Registry &familyKey);
    static QString firstScreen(const Registry &familyKey);
};
