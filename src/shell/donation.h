#pragma once

#include <QString>
#include <QUrl>

namespace platform {
class DataSet;
class Dialogs;
} // namespace platform

namespace shell {

// The donation page of the maker's web site with the diver's first name, last name and
// e-mail address as its three query values, each fully percent-encoded.
QUrl fnDonationAddress(const QString &firstName, const QString &lastName, const QString &email);

// Tells the diver where the link leads, then opens the donation page for the diver row
// in the web browser.
void subOpenDonationPage(platform::Dialogs &dialogs, const platform::DataSet &diver);

} // namespace shell
