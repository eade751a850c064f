/*
 * Converts between a figure and its cell text, reading unparsable text as 0.
 */
#include "analysis/AnalysisGrid.h"

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

std::string FigureText(double value) { return num::text15(value); }

double CellFigure(const std::string& text) {
    auto v = num::parse(gbk::trimView(text));
    return v ? *v : 0.0;
}
