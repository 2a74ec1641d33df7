#include "productinfo.h"

#include "platform/versionmarker.h"

namespace shell {

QString fnMakerWebSite()
{
    return QStringLiteral("https://www.thalassix.org");
}

QList<MakerLine> fnMakerLines()
{
    return {
        {QStringLiteral("Thalassix, the logbook for recreational scuba divers."), {}},
        {QStringLiteral("Made by the Thalassix team."), {}},
        {QStringLiteral("www.thalassix.org"), fnMakerWebSite()},
        {QStringLiteral("info@thalassix.org"), QStringLiteral("mailto:info@thalassix.org")},
        {QStringLiteral("Help and support"), fnMakerWebSite() + QStringLiteral("/support")},
    };
}

QStringList fnCredits()
{
    return {
        QStringLiteral("The divers who share their dive sites and regions"),
        QStringLiteral("Every diver who reported a problem or an idea"),
        QStringLiteral("Country names: Debian iso-codes (ISO 3166-1)"),
        QStringLiteral("Windows and pictures: the Qt toolkit"),
        QStringLiteral("Local logbook: the SQLite database engine"),
        QStringLiteral("Internet logbook: the PostgreSQL database"),
        QStringLiteral("Stored passwords: the libsodium library"),
    };
}

QString fnProgramVersionText(const QString &executablePath)
{
    const QString version = platform::fileVersion(executablePath);
    return version.isEmpty() ? QStringLiteral("1.3") : version;
}

} // namespace shell
