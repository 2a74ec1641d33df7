#pragma once

#include <QString>

#include <optional>

namespace platform {
class DataSet;
}

namespace diver {

// What a diver says of themselves on "Who are you?".
struct TWhoYouAre
{
    QString firstName;
    QString lastName;
    QString email;
};

// The field a diver must mend before their answer is kept, and what to tell them.
enum class TWhoField { FirstName, LastName, Email };
struct TWhoProblem
{
    TWhoField field;
    QString message;
};

// The first problem of the answer in the order of the fields; none when it can be kept.
// Both names are needed (the internet logbook registers the diver by them); an e-mail
// address is optional, and must be one when given.
std::optional<TWhoProblem> fnCheckWhoYouAre(const TWhoYouAre &answer);

// Keeps the answer, as typed, in the diver record: a change of the profile made at
// `savedAt`, so that it travels to the internet logbook. A failed save leaves the record
// in its editing state with the answer in it.
void subSaveWhoYouAre(platform::DataSet &diverRecord, const TWhoYouAre &answer, double savedAt);

} // namespace diver
