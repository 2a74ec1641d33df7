#pragma once

#include "platform/error.h"

class QXmlStreamReader;

namespace interchange {

// A file the import takes nothing from, with the reason told to the diver.
class ImportRefused : public platform::Error
{
public:
    using Error::Error;
};

QString fnEntitiesRefusal();
QString fnBrokenXmlRefusal(const QXmlStreamReader &reader);

} // namespace interchange
