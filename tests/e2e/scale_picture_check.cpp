// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Judges, from outside the program, a picture the running window produced: the PNG it put on the
// clipboard, or a screenshot of the window.
//
//   e2e_scale_check scale  PICTURE OUTER_WIDTH OUTER_HEIGHT ANGLE MIN MAX NOMINAL
//       The picture must be the window's outer size and show the scale the geometry gives for the
//       drawing area (OUTER_WIDTH - 166) x (OUTER_HEIGHT - 74) with those entries, Hz markings and
//       the end stops drawn (the window's defaults). A picture drawn at a scaled screen's device
//       pixels adds AREA_WIDTH AREA_HEIGHT, the drawing area it was laid out for.
//   e2e_scale_check screen SCREENSHOT PICTURE LEFT TOP WIDTH HEIGHT
//       The screenshot must show, from (LEFT, TOP), the top-left WIDTH x HEIGHT of the picture
//       pixel for pixel: what the user sees is what was copied.
//
// Exit status 0 when the picture passes, 1 when it does not (every failed probe is listed), 2 when
// the arguments cannot be checked (a file that is no image, a scale with no gap at the bottom).
//
// Only what does not depend on the font is compared with the geometry: rings, ticks, end stops and
// fan. Labels are placed by their text's measure, so for them it is enough that something is
// drawn where each one belongs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "rendering/picture_area.h"
#include "scale/scale_geometry.h"
#include "tests/scale/test_measures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxReported = 20;

struct Point {
    double X, Y;
};

struct Segment {
    Point From, To;
    int X1, Y1, X2, Y2, PenWidth;
};

class Picture {
public:
    explicit Picture(const QImage& image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    QRgb At(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }
    bool Black(int x, int y) const { return Inside(x, y) && At(x, y) == 0x000000; }
    bool White(int x, int y) const { return Inside(x, y) && At(x, y) == 0xFFFFFF; }

    // A black pixel within one pixel (either axis) of the nearest pixel to p.
    bool BlackNear(Point p) const {
        const int x = static_cast<int>(std::lround(p.X));
        const int y = static_cast<int>(std::lround(p.Y));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (Black(x + dx, y + dy)) {
                    return true;
                }
            }
        }
        return false;
    }
    bool WhiteAt(Point p) const {
        return White(static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y)));
    }

private:
    QImage image_;
};

class Verdict {
public:
    void Expect(bool ok, const std::string& what) {
        ++probes_;
        if (!ok) {
            if (failures_ < kMaxReported) {
                std::fprintf(stderr, "  FAIL: %s\n", what.c_str());
            }
            ++failures_;
        }
    }
    int Failures() const { return failures_; }
    int Probes() const { return probes_; }

private:
    int failures_ = 0;
    int probes_ = 0;
};

// Appended rather than written "(" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal
// put in front of a temporary string.
std::string Where(Point p) {
    std::string where = "(";
    where += std::to_string(std::lround(p.X)) + ", " + std::to_string(std::lround(p.Y)) + ")";
    return where;
}

Point Along(Point from, Point to, double t) {
    return {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t};
}

Point Polar(Point centre, double degrees, double radius) {
    const double a = degrees * kPi / 180.0;
    return {centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)};
}

// Whether a line paints pixel (x, y), by the raster's documented rule for lines: along the major
// axis every pixel from the start up to the one before the end; across it the exact position
// rounded half up; a pen of width 2 adds the pixel one lower across the major axis.
bool Covers(const Segment& s, long long x, long long y) {
    const long long dx = s.X2 - s.X1;
    const long long dy = s.Y2 - s.Y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        return false;
    }
    const long long step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long k = ((xMajor ? x : y) - (xMajor ? s.X1 : s.Y1)) * step;
    if (k < 0 || k >= n) {
        return false;
    }
    // floor((2 k delta + n) / 2n): k * delta / n rounded half up.
    const long long twice = 2 * k * (xMajor ? dy : dx) + n;
    const long long rounded = twice >= 0 ? twice / (2 * n) : -((-twice + 2 * n - 1) / (2 * n));
    const long long across = (xMajor ? y : x) - (xMajor ? s.Y1 : s.X1);
    return across == rounded || (s.PenWidth == 2 && across == rounded - 1);
}

// Where only `lines` are drawn, within `radius` of `centre`, the picture must be exactly their
// pixels: none missing, none extra.
void ExpectOnly(const Picture& picture, Verdict& verdict, Point centre, double radius,
                const std::vector<Segment>& lines, const std::string& what) {
    const int r = static_cast<int>(radius) + 1;
    for (int y = static_cast<int>(centre.Y) - r; y <= static_cast<int>(centre.Y) + r; ++y) {
        for (int x = static_cast<int>(centre.X) - r; x <= static_cast<int>(centre.X) + r; ++x) {
            if (std::hypot(x - centre.X, y - centre.Y) > radius) {
                continue;
            }
            const bool painted = std::any_of(lines.begin(), lines.end(),
                                             [&](const Segment& s) { return Covers(s, x, y); });
            const bool ok = picture.Black(x, y) == painted;
            verdict.Expect(ok, ok ? std::string()
                                  : "pixel " + Where({double(x), double(y)}) +
                                        (painted ? " of " : " off ") + what +
                                        (painted ? " is white" : " is black"));
        }
    }
}

// Degrees of a direction in picture coordinates (y down), in [0, 360).
double DirectionOf(Point from, Point to) {
    const double d = std::atan2(to.Y - from.Y, to.X - from.X) * 180.0 / kPi;
    return d < 0.0 ? d + 360.0 : d;
}

double AngleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

[[noreturn]] void Unusable(const std::string& why) {
    std::fprintf(stderr, "e2e_scale_check: %s\n", why.c_str());
    std::exit(2);
}

QImage Load(const char* path) {
    QImage image;
    if (!image.load(QString::fromLocal8Bit(path)) || image.isNull()) {
        Unusable(std::string("cannot read an image from ") + path);
    }
    return image;
}

int ToInt(const char* text, int least) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 100000) {
        Unusable(std::string("not a usable pixel count: ") + text);
    }
    return static_cast<int>(value);
}

struct Scale {
    TScaleLayout Layout;
    std::vector<Segment> EndStops, Ticks, Fan;
    std::vector<bool> Major;
    std::vector<QRect> LabelBoxes; // where each label's text stands, give or take its width
};

Scale SplitElements(int width, int height, double fontScale, const TScaleParameters& parameters) {
    // Close to the packaged font (times the screen's scale), and used only to find roughly where
    // each label stands.
    const TTextMeasure measure = [fontScale](const std::string& text) {
        const TTextExtent e = SixByThirteen(text);
        return TTextExtent{static_cast<int>(std::lround(e.Width * fontScale)),
                           static_cast<int>(std::lround(e.Height * fontScale))};
    };
    Scale scale{ComputeScaleLayout(width, height), {}, {}, {}, {}, {}};
    std::vector<TScaleElement> elements = ComputeScale(width, height, parameters, measure);
    constexpr int kTicks = 91;
    for (const TScaleElement& e : elements) {
        const Segment s{{double(e.X1), double(e.Y1)},
                        {double(e.X2), double(e.Y2)},
                        e.X1,
                        e.Y1,
                        e.X2,
                        e.Y2,
                        e.PenWidth};
        if (e.Kind == ekLine && e.PenWidth == 2) {
            scale.EndStops.push_back(s);
        } else if (e.Kind == ekLine && scale.Ticks.size() < kTicks) {
            scale.Major.push_back(scale.Ticks.size() % 10 == 0);
            scale.Ticks.push_back(s);
        } else if (e.Kind == ekLine) {
            scale.Fan.push_back(s);
        } else if (e.Kind == ekLabel) {
            const TTextExtent extent = measure(e.Text);
            scale.LabelBoxes.emplace_back(e.X1, e.Y1, extent.Width, extent.Height);
        }
    }
    if (scale.EndStops.size() != 2 || scale.Ticks.size() != kTicks || scale.Fan.size() != 10) {
        Unusable("the geometry did not give two end stops, 91 ticks and 10 fan lines");
    }
    return scale;
}

int CheckScale(const char* path, int outerWidth, int outerHeight, int areaWidth, int areaHeight,
               const TScaleParameters& p) {
    const Picture picture(Load(path));
    Verdict verdict;
    const std::string size =
        std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
    verdict.Expect(picture.Width() == outerWidth && picture.Height() == outerHeight,
                   "picture is " + size + ", the window's outer size is " +
                       std::to_string(outerWidth) + "x" + std::to_string(outerHeight));
    if (verdict.Failures() != 0) {
        return 1;
    }
    const int width = areaWidth;
    const int height = areaHeight;
    // A picture at device pixels: the raster is the drawing area plus the margins, both scaled.
    const double fontScale = static_cast<double>(outerWidth - areaWidth) / kPictureAreaMarginX;
    const Scale scale = SplitElements(width, height, fontScale, p);
    const TScaleLayout& l = scale.Layout;
    const int R = l.Radius;
    const Point centre{double(l.CenterX), double(l.CenterY)};
    // An ellipse's pixels sit inside its box with the right and bottom edges left out, so the
    // rings are centred half a pixel up and left of the lines' centre.
    const Point ringCentre{l.CenterX - 0.5, l.CenterY - 0.5};

    // The ring checks look straight down, into the gap between the end stops.
    constexpr double kDown = 90.0;
    constexpr double kGapNeeded = 20.0;
    for (const std::vector<Segment>* lines : {&scale.EndStops, &scale.Ticks}) {
        for (const Segment& s : *lines) {
            if (AngleBetween(DirectionOf(centre, s.To), kDown) < kGapNeeded) {
                Unusable("this angle leaves no gap at the bottom of the scale to look into");
            }
        }
    }

    // No antialiasing anywhere: a printed scale is black on white.
    int grey = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb c = picture.At(x, y);
            if (c != 0x000000 && c != 0xFFFFFF && grey++ < 3) {
                verdict.Expect(false, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") is neither black nor white");
            }
        }
    }

    // Nothing beyond the drawing area: the raster is larger than the area it was laid out for.
    int outside = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if ((x >= width || y >= height) && !picture.White(x, y) && outside++ < 3) {
                verdict.Expect(false, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") beyond the drawing area is not white");
            }
        }
    }

    // Straight down from the ends of the ticks: exactly two black rows, the rings' bottom rows.
    for (int y = l.CenterY + R / 2; y <= l.CenterY + R + 4; ++y) {
        const bool ring = y == l.CenterY + R - 1 || y == l.CenterY + R - 6;
        verdict.Expect(picture.Black(l.CenterX, y) == ring,
                       "column x=" + std::to_string(l.CenterX) + " row " + std::to_string(y) +
                           (ring ? " should be a ring's bottom row (black)" : " should be white"));
    }
    // Either side of straight down: each ring where its radius says, white between and around.
    for (double degrees = kDown - 15.0; degrees <= kDown + 15.0; degrees += 5.0) {
        const std::string ray = " at " + std::to_string(int(degrees)) + " degrees";
        verdict.Expect(picture.BlackNear(Polar(ringCentre, degrees, R - 0.5)),
                       "outer ring missing near " + Where(Polar(ringCentre, degrees, R - 0.5)) +
                           ray);
        verdict.Expect(picture.BlackNear(Polar(ringCentre, degrees, R - 5.5)),
                       "inner ring missing near " + Where(Polar(ringCentre, degrees, R - 5.5)) +
                           ray);
        for (const double r : {R - 9.0, R - 3.0, R + 3.0}) {
            verdict.Expect(picture.WhiteAt(Polar(ringCentre, degrees, r)),
                           "not white at " + Where(Polar(ringCentre, degrees, r)) + ray);
        }
    }

    // Every tick along its length; major ticks cross the gap between the rings, minor ones stop
    // at the inner ring.
    for (std::size_t i = 0; i < scale.Ticks.size(); ++i) {
        const Segment& s = scale.Ticks[i];
        const std::string name = "tick " + std::to_string(i);
        for (int k = 1; k < 10; ++k) {
            const Point q = Along(s.From, s.To, k / 10.0);
            verdict.Expect(picture.BlackNear(q), name + " missing near " + Where(q));
        }
        const double direction = DirectionOf(centre, s.To);
        const Point gap = Polar(centre, direction, R - 2.5);
        if (scale.Major[i]) {
            verdict.Expect(picture.BlackNear(gap),
                           name + " does not cross the rings at " + Where(gap));
        } else {
            bool nearEndStop = false;
            for (const Segment& e : scale.EndStops) {
                nearEndStop = nearEndStop || AngleBetween(DirectionOf(centre, e.To), direction) < 6;
            }
            if (!nearEndStop) {
                verdict.Expect(picture.WhiteAt(gap),
                               name + " reaches past the inner ring at " + Where(gap));
            }
        }
    }

    // Inside the ticks' inner ends only the end stops are drawn, from the centre out in the
    // directions the typed angle gives: there the picture is exactly their pixels.
    ExpectOnly(picture, verdict, centre, R / 2.0 - 3.0, scale.EndStops, "the end stops");

    // Around the fan's centre only the fan is drawn.
    ExpectOnly(picture, verdict, {double(l.FanX), double(l.FanY)}, R - 13.0, scale.Fan, "the fan");

    // Each label and the caption: something drawn where it stands.
    for (std::size_t i = 0; i < scale.LabelBoxes.size(); ++i) {
        const QRect box = scale.LabelBoxes[i].adjusted(-3, -2, 3, 2);
        bool inked = false;
        for (int y = box.top(); y <= box.bottom() && !inked; ++y) {
            for (int x = box.left(); x <= box.right() && !inked; ++x) {
                inked = picture.Black(x, y);
            }
        }
        verdict.Expect(inked, "nothing drawn for label " + std::to_string(i) + " near (" +
                                  std::to_string(box.left()) + ", " + std::to_string(box.top()) +
                                  ")");
    }

    if (verdict.Failures() != 0) {
        std::fprintf(stderr, "%s: %d of %d probes failed against the scale for angle %g on %dx%d\n",
                     path, verdict.Failures(), verdict.Probes(), double(p.PotAngle), width, height);
        return 1;
    }
    std::printf("%s: %s, the scale for angle %g on a %dx%d drawing area\n", path, size.c_str(),
                double(p.PotAngle), width, height);
    return 0;
}

int CheckScreen(const char* screenPath, const char* picturePath, int left, int top, int width,
                int height) {
    const Picture screen(Load(screenPath));
    const Picture picture(Load(picturePath));
    if (left + width > screen.Width() || top + height > screen.Height() ||
        width > picture.Width() || height > picture.Height()) {
        Unusable("the compared area does not fit the screenshot and the picture");
    }
    Verdict verdict;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool same = screen.At(left + x, top + y) == picture.At(x, y);
            verdict.Expect(same, same ? std::string()
                                      : "picture pixel (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ") differs on the screen");
        }
    }
    if (verdict.Failures() != 0) {
        std::fprintf(stderr, "%s: %d pixels of the picture area differ from %s\n", screenPath,
                     verdict.Failures(), picturePath);
        return 1;
    }
    std::printf("%s: the picture area shows %s exactly\n", screenPath, picturePath);
    return 0;
}

float Number(const char* text) {
    try {
        return ConvertScaleNumber(text, ".");
    } catch (const Exception& e) {
        Unusable(e.Message());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scale" && (argc == 9 || argc == 11)) {
        const TScaleParameters parameters{
            Number(argv[5]), Number(argv[6]), Number(argv[7]), Number(argv[8]), 0, "Hz", true};
        const int outerWidth = ToInt(argv[3], 1);
        const int outerHeight = ToInt(argv[4], 1);
        return CheckScale(argv[2], outerWidth, outerHeight,
                          argc == 11 ? ToInt(argv[9], 1) : outerWidth - kPictureAreaMarginX,
                          argc == 11 ? ToInt(argv[10], 1) : outerHeight - kPictureAreaMarginY,
                          parameters);
    }
    if (mode == "screen" && argc == 8) {
        return CheckScreen(argv[2], argv[3], ToInt(argv[4], 0), ToInt(argv[5], 0),
                           ToInt(argv[6], 1), ToInt(argv[7], 1));
    }
    std::fprintf(stderr,
                 "usage: e2e_scale_check scale PICTURE OUTER_WIDTH OUTER_HEIGHT ANGLE MIN "
                 "MAX NOMINAL [AREA_WIDTH AREA_HEIGHT]\n"
                 "       e2e_scale_check screen SCREENSHOT PICTURE LEFT TOP WIDTH HEIGHT\n");
    return 2;
}
