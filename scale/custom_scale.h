// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A scale of any kind beside the Hz/RPM one, as numbers: the part's taper and the circuit's law,
// or a calibration measured on the real knob, or a rotary switch; and where its marks go. All on
// the 80-bit long double the Hz/RPM scale computes on. A setting that makes no scale is
// EScaleSetting, naming the setting and the value.

#include <string>
#include <vector>

#include "errors/exceptions.h"
#include "scale/round_marks.h"
#include "scale/scale_marks.h"

// A value of a custom scale's setting that makes no scale. The message names the setting (as a
// sheet's column names it) and the value.
class EScaleSetting : public Exception {
    using Exception::Exception;
};

enum class TTaperKind { Linear, Log, ReverseLog, Table };

// A measured point of a taper: rotation fraction and track fraction, each 0 to 1.
struct TTaperPoint {
    long double Rotation, Track;
};

struct TTaper {
    TTaperKind Kind = TTaperKind::Linear;
    long double Middle = 0.5L;       // Log, ReverseLog: the track fraction at mid-rotation
    std::vector<TTaperPoint> Points; // Table: from (0,0) to (1,1), both strictly increasing
};

enum class TLaw { Linear, Reciprocal, Exponential, Db };

// The domain the reading of a calibration is interpolated in between its points.
enum class TCalibrationDomain { Linear, Log, Reciprocal };

struct TCalibrationPoint {
    long double Angle, Reading; // degrees clockwise from straight up, and what was measured there
};

struct TCustomScale {
    float PotAngle = 0, PotMinRes = 0, PotMaxRes = 0, PotNomRes = 0; // as the Hz/RPM scale's
    bool MechLimits = true;
    std::string Caption;

    TTaper Taper;
    TLaw Law = TLaw::Linear;
    long double ReadingAtZero = 1, ReadingAtNominal = 10; // --readings A:B

    std::vector<TCalibrationPoint> Calibration; // replaces taper and law when not empty
    TCalibrationDomain CalibrationDomain = TCalibrationDomain::Linear;

    bool AutoLabels = true;         // round values chosen here; otherwise Labels
    std::vector<TMarkLabel> Labels; // in the order typed
    int Minor = 0;                  // unnumbered marks between two numbered ones

    int SwitchPositions = 0;    // a rotary switch's detents; 0 for none
    long double SwitchStep = 0; // degrees between two detents
};

// The marks of the scale: the end stops (when drawn) first, then the numbered marks and the
// unnumbered ones between them, in order of rising reading. A mark that has no place on the knob
// (outside the track of a tapered part, outside a calibration, a reading the law never gives) is
// left out and named in `warnings`.
std::vector<TScaleMark> ComputeCustomMarks(const TCustomScale& scale,
                                           std::vector<std::string>& warnings);
