#include "locationqueries.h"

#include "foundation/datamodule.h"

namespace locations {

QString fnVotesVerbose(int votes)
{
    if (votes == 0)
        return QStringLiteral("(No votes)");
    if (votes == 1)
        return QStringLiteral("1 vote");
    return QString::number(votes) + QStringLiteral(" votes");
}

std::optional<std::array<int, 5>> fnStarPictures(int stars)
{
    if (stars < 0 || stars > 5)
        return std::nullopt;
    std::array<int, 5> pictures{};
    for (int i = 0; i < 5; ++i)
        pictures[std::size_t(i)] = i < stars ? 1 : 0;
    return pictures;
}

void subInstallVotesText(foundation::TfrmData &frmData)
{
    for (platform::DataSet *set : {frmData.qryLocationList, frmData.qryLocation}) {
        set->addCalculatedColumn(QStringLiteral("Votes_Verbose"));
        set->setOnCalcFields([](platform::Record &r) {
            r.setValue(QStringLiteral("Votes_Verbose"),
                       fnVotesVerbose(r.value(QStringLiteral("Location_Votes")).toInt()));
        });
    }
}

} // namespace locations
