#pragma once

#include <QString>

#include <optional>

// The password the service signs on with: one file holding nothing else, readable by
// its owner only (the service user, or root with systemd handing it over as a
// credential). Never in the registry and never logged.
class ServicePassword
{
public:
    // The password in `path`, without a line end that follows it. Nothing, with
    // `error` saying why, when the file is missing, cannot be read, or others than its
    // owner may read it.
    static std::optional<QString> read(const QString &path, QString *error);
    // Writes it owner-only, replacing the file whole; its folder is made when missing.
    static bool write(const QString &path, const QString &password, QString *error);
};
