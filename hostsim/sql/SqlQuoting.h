#pragma once

#include <QString>

#include <optional>

// The one way the simulator writes text into SQL it builds itself. Values go in as
// bindings wherever a statement takes them; these are for the places that cannot
// (scripts, definitions, names).
namespace SqlQuoting {

// 'text', its single quotes doubled: a string literal.
QString literal(const QString &text);
// "name", its double quotes doubled: an identifier, whatever the name holds. For names
// the simulator chose or read from SQLite's own schema.
QString identifier(const QString &name);
// "schema"."name"
QString qualified(const QString &schema, const QString &name);

// What a 'text' literal stands for, its doubled quotes undone; nothing when `text` is
// not enclosed in single quotes. For literals read from requests and stored commands.
std::optional<QString> literalText(const QString &text);

} // namespace SqlQuoting
