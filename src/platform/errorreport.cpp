#include "errorreport.h"

#include "dberror.h"

namespace platform {

QString fnUnhandledErrorText(const std::exception &error)
{
    if (const auto *database = dynamic_cast<const DbError *>(&error))
        return QStringLiteral("Thalassix could not finish what you asked: the logbook "
                              "database reported an error.\n\n%1")
            .arg(database->message().trimmed());
    if (const auto *known = dynamic_cast<const Error *>(&error))
        return QStringLiteral("Thalassix could not finish what you asked.\n\n%1")
            .arg(known->message().trimmed());
    return QStringLiteral("Thalassix could not finish what you asked because of an "
                          "unexpected error.\n\n%1")
        .arg(QString::fromLocal8Bit(error.what()).trimmed());
}

} // namespace platform
