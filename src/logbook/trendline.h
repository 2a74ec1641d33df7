#pragma once

#include <QString>

namespace logbook {

// The scale of the editor's air-consumption panel: its top within the panel and its
// height. The trend line's top is stored with the dive in the panel's pixels.
inline constexpr int trendScaleTop = 18;
inline constexpr int trendScaleHeight = 80;

// Where the trend line stands on the air-consumption scale, and what the editor says.
struct TTrendLine
{
    bool visible = false;
    int trend = 0; // -1 better, 0 the same or no comparison, 1 worse
    int top = 0;   // only when visible; a hidden line keeps its place
    QString text;
};

// Compares this dive's air consumption with the average of the ten before it, on a
// scale of `scaleHeight` pixels whose top is at `scaleTop`: the average sits half-way
// down the scale's middle half, a consumption twice the average or more at its top
// quarter mark, none at all at its bottom quarter mark. Within 5 per cent of the
// average counts as the same; no average or no consumption shows no line.
TTrendLine fnTrendLine(int average, int consumption, int scaleTop, int scaleHeight);

} // namespace logbook
