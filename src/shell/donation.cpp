#include "donation.h"

#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "productinfo.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace shell {

namespace {

// Encodes everything but the unreserved characters, so that "&", "=", "+" and blanks in
// a name arrive as typed.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QUrl fnDonationAddress(const QString &firstName, const QString &lastName, const QString &email)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("First_Name"), encoded(firstName));
    query.addQueryItem(QStringLiteral("Last_Name"), encoded(lastName));
    query.addQueryItem(QStringLiteral("Email"), encoded(email));
    QUrl address(fnMakerWebSite() + QStringLiteral("/thalassix/thalassix-donate.php"));
    address.setQuery(query);
    return address;
}

void subOpenDonationPage(platform::Dialogs &dialogs, const platform::DataSet &diver)
{
    dialogs.message(QStringLiteral("You will now be linked to secure server where you can "
                                   "safely make a donation to Thalassix program development."));
    const auto text = [&diver](const char *column) {
        return diver.isEmpty() ? QString() : diver.value(QLatin1String(column)).toString();
    };
    QDesktopServices::openUrl(
        fnDonationAddress(text("Diver_First_Name"), text("Diver_Last_Name"), text("Diver_Email")));
}

} // namespace shell
