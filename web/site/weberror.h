#pragma once

#include "platform/error.h"

namespace web {

// A request the internet logbook turned down, sorted by what the page should do about it.
class WebError : public platform::Error
{
public:
    enum class Kind {
        SessionEnded, // log in again
        Refused,      // not for this login
        NotFound,     // no such thing for this diver
        Invalid,      // the values given do not fit; the message says why
        Stale,        // changed elsewhere since the page showed it; show it again
        Unavailable,  // the database failed; try again later
    };

    WebError(Kind kind, const QString &message) : platform::Error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace web
