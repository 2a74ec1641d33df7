#pragma once

#include <QString>

namespace foundation {

// A new global identity for an entry the internet logbook shares: a random UUID, lower case
// and without braces, made where the entry is first written.
QString fnNewGlobalId();

// Gives each row of the local table whose identity column is empty a new global identity.
// Table and column are names of the program's schema, never typed text.
void subGiveGlobalIds(const QString &table, const QString &column);

} // namespace foundation
