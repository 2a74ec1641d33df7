#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Texts that the internet logbook would refuse: its columns have the widths of the local
// ones, and an entry with a longer text is not sent but reported, so that the rest of a run
// goes on and the diver can shorten it; nothing the diver typed is cut.
namespace synchronise {

// A text longer than its column holds.
struct TTooLong
{
    QString column;
    int width = 0;
};

// The first text among the values (named by the local table's columns, in any case; other
// names are not looked at) that is longer than its column holds, in the table's order of
// columns; nothing when every text fits. Characters are counted as the server counts them.
std::optional<TTooLong> fnTooLong(const QString &table, const QVariantMap &values);

// What a run tells of an entry it did not send, such as "Dive 12 of 2024-05-01 was not
// sent: its Observations is longer than 10000 characters. Please shorten it and synchronise
// again."
QString fnNotSentText(const QString &entry, const TTooLong &text);

} // namespace synchronise
