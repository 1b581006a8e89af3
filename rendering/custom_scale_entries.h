// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The texts of a custom scale's settings to the numbers of its model, one way for the window's
// dialog, the command and a sheet's row. Every fault is EScaleSetting naming the setting (as a
// sheet's column names it) and the value. The files the taper and the calibration name are read
// here (see point_table_file.h).

#include <string>
#include <vector>

#include "rendering/scale_entries.h"
#include "scale/custom_scale.h"
#include "scale/scale_geometry.h"

// The names a law and a calibration's interpolation are typed as, in the order they are offered.
template <typename TValue> struct TSettingName {
    const char* Name;
    TValue Value;
};
inline constexpr TSettingName<TLaw> kLawNames[] = {{"linear", TLaw::Linear},
                                                   {"reciprocal", TLaw::Reciprocal},
                                                   {"exponential", TLaw::Exponential},
                                                   {"db", TLaw::Db}};
inline constexpr TSettingName<TCalibrationDomain> kCalibrationScaleNames[] = {
    {"linear", TCalibrationDomain::Linear},
    {"log", TCalibrationDomain::Log},
    {"reciprocal", TCalibrationDomain::Reciprocal}};

// The Hz/RPM scale's numbers from its entries, the angle already converted: minimum, maximum and
// nominal resistance converted in the redraw's order, so the same texts fail with the same message.
TScaleParameters ConvertScaleParameters(const TScaleEntries& entries, float potAngle);

// The model of the custom scale of `entries` (which must ask for one), with the rotation angle
// already converted: minimum, maximum and nominal resistance converted as the Hz/RPM scale
// converts them, then the scale's own settings.
TCustomScale ConvertCustomScale(const TScaleEntries& entries, float potAngle);

// The marks of either kind of scale, as its drawing places them, the angle converted first and
// then the three resistances, in the redraw's order. Marks left out are named in `warnings`.
std::vector<TScaleMark> ScaleMarksOfEntries(const TScaleEntries& entries,
                                            std::vector<std::string>& warnings);
