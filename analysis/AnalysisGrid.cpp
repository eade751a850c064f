#include "analysis/AnalysisGrid.h"

#include <cmath>
#include <cstdlib>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

std::string FigureText(double value) {
    // Most figures are whole cents: the double nearest to a decimal of two places at most,
    // well below 10^12, whose 15 significant digits are that decimal itself (the double
    // lies within a tenth of a unit of the 15th digit of it). Written from the whole number
    // of cents; the general route is many times slower and the grids write a great many.
    if (value != 0 && std::fabs(value) < 1e12) {
        const double cents = std::nearbyint(value * 100);
        if (cents / 100 == value) {
            const long long c = std::llabs(static_cast<long long>(cents));
            std::string out = value < 0 ? "-" : "";
            out += std::to_string(c / 100);
            if (const long long frac = c % 100) {
                out += '.';
                out += char('0' + frac / 10);
                if (frac % 10) out += char('0' + frac % 10);
            }
            return out;
        }
    }
    return num::text15(value);
}

double CellFigure(const std::string& text) {
    auto v = num::parse(gbk::trimView(text));
    return v ? *v : 0.0;
}
