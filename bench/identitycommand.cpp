#include "commands.h"

#include "databasefile.h"
#include "diver/profile.h"
#include "foundation/queries.h"
#include "sync/identity.h"

#include <cstdio>

namespace bench {

int runIdentity(const QString &file)
{
    DatabaseFile logbook(QLatin1String(foundation::localConnection), file);
    const QVariantMap diver = synchronise::fnLocalDiver();
    const diver::TWebPassword password =
        diver::fnWebPassword(diver.value(QStringLiteral("Login_Password")).toString());
    if (password.unreadable) {
        std::fprintf(stderr, "The web password of %s cannot be read with this user's key.\n",
                     qPrintable(file));
        return 1;
    }
    std::printf("%d\n%s\n%s\n", diver.value(QStringLiteral("Diver_ID")).toInt(),
                qPrintable(diver.value(QStringLiteral("Login_Username")).toString()),
                qPrintable(password.clearText));
    return 0;
}

} // namespace bench
