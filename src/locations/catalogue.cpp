#include "catalogue.h"

#include "country.h"
#include "difficulty.h"
#include "flags.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "locationqueries.h"

namespace locations {

void subPrepareCatalogue(foundation::Context &context)
{
    subInstallVotesText(*context.frmData);
    subFillFlagPictures(context.frmData->imgFlags);
    subFillLevelPictures(context.frmData->imgLevel);
    context.countryList = std::make_shared<TCountryList>();
    context.countryList->Load();
}

} // namespace locations
