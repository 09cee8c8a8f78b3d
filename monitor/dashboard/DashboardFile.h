#pragma once

#include <QString>
#include <QStringList>

// The dashboard file: one line per user, kept sorted without letter case and without
// duplicates. A file that does not exist yet holds no lines; a save writes a new file
// and renames it over the old one, so an interrupted save leaves the old file whole.
class DashboardFile
{
public:
    // The file in the layout folder.
    static QString pathIn(const QString &folder);

    explicit DashboardFile(QString path);

    QString path() const { return m_path; }
    // False, with the reason in error(), when the file exists but cannot be read, or
    // is larger or has a longer line than any dashboard file.
    bool load();
    QString error() const { return m_error; }
    QStringList lines() const { return m_lines; }

    // The user's line; empty when there is none.
    QString lineOf(const QString &user) const;
    // Replaces the user's line with `line`; an empty `line` removes it.
    void setLineOf(const QString &user, const QString &line);
    bool save();

private:
    int indexOf(const QString &user) const;
    void addLine(const QString &line);

    QString m_path;
    QStringList m_lines;
    QString m_error;
};
