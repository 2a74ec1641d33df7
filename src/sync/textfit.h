#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {
class DbError;
}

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

// What a run tells of an entry whose values the internet logbook refused (a data exception
// or a broken rule, SQLSTATE class 22 or 23), such as "Your qualification Rescue Diver was
// not sent: the internet logbook refused it (There is no qualification 999.)"; nothing for
// any other failure, which ends the run.
std::optional<QString> fnRefusedText(const QString &entry, const platform::DbError &error);

} // namespace synchronise
