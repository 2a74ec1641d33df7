#pragma once

#include "platform/helptopics.h"

#include <QList>

// Stands in for the help file: remembers which topics were asked for.
struct RecordedHelpTopics : platform::HelpTopics
{
    void showTopic(int context) override { shown.append(context); }
    QList<int> shown;
};
