#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace foundation {

struct Context;

// One statement of an upgrade step. Most are SQL; a few are things SQLite cannot
// say in one statement (dropping a named constraint) and run as an action.
struct UpgradeStatement
{
    QString sql;
    std::function<bool()> action; // empty for plain SQL

    bool run() const;
};

QVector<UpgradeStatement> upgradeStep(int fromVersion);

// Brings the open local database to the current schema version and records in the
// context the version it reached.
void subUpgradeSchema(Context &context);

// Rebuilds a table without one named constraint, keeping its rows and indexes.
// False when the table has no such constraint.
bool fnDropConstraint(const QString &table, const QString &constraint);

} // namespace foundation
