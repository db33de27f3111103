#include "ui/EulaBackgroundColor.h"

#include <algorithm>

namespace {

struct Hsl {
    double h, s, l;
};

Hsl ToHsl(double r, double g, double b)
{
    double max = std::max({r, g, b});
    double min = std::min({r, g, b});
    Hsl hsl = {0, 0, (max + min) / 2};
    if (max == min)
        return hsl;
    double delta = max - min;
    hsl.s = hsl.l <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    if (max == r)
        hsl.h = (6 + (g - b) / delta) / 6;
    else if (max == g)
        hsl.h = (2 + (b - r) / delta) / 6;
    else
        hsl.h = (4 + (r - g) / delta) / 6;
    if (hsl.h > 1)
        hsl.h -= 1;
    return hsl;
}

double HueToComponent(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

BYTE ToByte(double component) { return static_cast<BYTE>(component * 255 + 0.49); }

}  // namespace

COLORREF MixedPaperColor(COLORREF window, COLORREF face)
{
    auto mix = [](BYTE w, BYTE f) { return 0.6 * (w / 255.0) + 0.4 * (f / 255.0); };
    Hsl hsl = ToHsl(mix(GetRValue(window), GetRValue(face)), mix(GetGValue(window), GetGValue(face)),
                    mix(GetBValue(window), GetBValue(face)));
    hsl.s -= 0.66 * hsl.s;
    if (hsl.s == 0)
        return RGB(ToByte(hsl.l), ToByte(hsl.l), ToByte(hsl.l));
    double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    double p = 2 * hsl.l - q;
    return RGB(ToByte(HueToComponent(p, q, hsl.h + 1.0 / 3)), ToByte(HueToComponent(p, q, hsl.h)),
               ToByte(HueToComponent(p, q, hsl.h - 1.0 / 3)));
}

COLORREF EulaBackgroundColor(HWND window)
{
    COLORREF colour = MixedPaperColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
    if (HDC dc = GetDC(window)) {
        colour = GetNearestColor(dc, colour);
        ReleaseDC(window, dc);
    }
    return colour;
}
