/*
 * Checks the "Who are you?" answer and stores it in the diver record.
 */
#include "whoyouare.h"

#include "platform/dataset.h"
#include "profile.h"

namespace diver {

std::optional<TWhoProblem> fnCheckWhoYouAre(const TWhoYouAre &answer)
{
    // Names are trimmed for the check, so a name of only spaces fails; the e-mail is checked as
    // typed.
    if (answer.firstName.trimmed().isEmpty())
        return TWhoProblem{TWhoField::FirstName, QStringLiteral("Please enter your first name.")};
    if (answer.lastName.trimmed().isEmpty())
        return TWhoProblem{TWhoField::LastName, QStringLiteral("Please enter your last name.")};
    if (!fnIsEmailAddress(answer.email))
        return TWhoProblem{TWhoField::Email,
                           QStringLiteral("Please enter a valid e-mail address, such as "
                                          "name@example.com.")};
    return std::nullopt;
}

void subSaveWhoYouAre(platform::DataSet &diverRecord, const TWhoYouAre &answer, double savedAt)
{
    // The record is put in edit mode and filled first; subSaveDiverProfile then adds the change
    // time and the stamp and posts.
    diverRecord.edit();
    diverRecord.setValue(QStringLiteral("Diver_First_Name"), answer.firstName);
    diverRecord.setValue(QStringLiteral("Diver_Last_Name"), answer.lastName);
    diverRecord.setValue(QStringLiteral("Diver_Email"), answer.email);
    subSaveDiverProfile(diverRecord, savedAt);
}

} // namespace diver
