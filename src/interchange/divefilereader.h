#pragma once

#include "importeddive.h"

namespace interchange {

struct XmlNode;

// Larger files are refused before they are read.
inline constexpr qint64 largestDiveFile = 100LL * 1024 * 1024;

// Reads the dives of a UDDF (3.0 to 3.2) or Subsurface XML file, told apart by their
// content. Throws ImportRefused when the file cannot be taken at all: too large, not
// XML, XML of another kind, cut short, or declaring a document type or entities.
DiveFile fnReadDiveFile(const QString &path);

DiveFile fnReadUddf(const XmlNode &root);
DiveFile fnReadSubsurface(const XmlNode &root);

} // namespace interchange
