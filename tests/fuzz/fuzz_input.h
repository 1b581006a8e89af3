// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How a fuzz target reads its bytes, and the inverse that writes the seeds: one layout for both,
// so a seed always means what its writer meant.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scale/scale_geometry.h"

namespace FuzzInput {

// Bytes read one after another; past the end every read gives zero, so every input decodes.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= static_cast<std::uint32_t>(Byte()) << shift;
        }
        return value;
    }
    std::string Bytes(std::size_t count) {
        const std::size_t available = pos_ < size_ ? size_ - pos_ : 0;
        const std::size_t n = count < available ? count : available;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    std::string Rest() { return Bytes(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

inline void PutWord(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

// The conversion: one byte whose value modulo 5 is the separator's length, the separator, then
// the text.
struct NumberInput {
    std::string Separator;
    std::string Text;
};

inline NumberInput DecodeNumber(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    NumberInput out;
    out.Separator = in.Bytes(in.Byte() % 5);
    out.Text = in.Rest();
    return out;
}

inline std::string EncodeNumber(const NumberInput& input) {
    return static_cast<char>(input.Separator.size()) + input.Separator + input.Text;
}

// The whole scale: width, height, the four entries as single bit patterns, the markings index,
// a flag byte (bit 0: end stops), four text extents, and the caption as the rest.
struct ComputeInput {
    int Width = 0, Height = 0;
    TScaleParameters Parameters{};
    std::array<TTextExtent, 4> Extents{};
};

// False where an entry is not finite: the window only passes what ConvertScaleNumber returned,
// and every finite single, but nothing else, is a value it can return.
inline bool DecodeCompute(const std::uint8_t* data, std::size_t size, ComputeInput& out) {
    Reader in(data, size);
    out.Width = static_cast<int>(in.Word());
    out.Height = static_cast<int>(in.Word());
    TScaleParameters& p = out.Parameters;
    for (float* entry : {&p.PotAngle, &p.PotMinRes, &p.PotMaxRes, &p.PotNomRes}) {
        *entry = std::bit_cast<float>(in.Word());
        if (!std::isfinite(*entry)) {
            return false;
        }
    }
    p.MarkingsIndex = static_cast<int>(in.Word());
    p.MechLimits = (in.Byte() & 1) != 0;
    // A measure gives non-negative extents of any size.
    for (TTextExtent& extent : out.Extents) {
        extent.Width = static_cast<int>(in.Word() & 0x7fffffffu);
        extent.Height = static_cast<int>(in.Word() & 0x7fffffffu);
    }
    p.MarkingsCaption = in.Rest();
    return true;
}

inline std::string EncodeCompute(const ComputeInput& input) {
    std::string out;
    const TScaleParameters& p = input.Parameters;
    PutWord(out, static_cast<std::uint32_t>(input.Width));
    PutWord(out, static_cast<std::uint32_t>(input.Height));
    for (const float entry : {p.PotAngle, p.PotMinRes, p.PotMaxRes, p.PotNomRes}) {
        PutWord(out, std::bit_cast<std::uint32_t>(entry));
    }
    PutWord(out, static_cast<std::uint32_t>(p.MarkingsIndex));
    out += static_cast<char>(p.MechLimits ? 1 : 0);
    for (const TTextExtent& extent : input.Extents) {
        PutWord(out, static_cast<std::uint32_t>(extent.Width));
        PutWord(out, static_cast<std::uint32_t>(extent.Height));
    }
    return out + p.MarkingsCaption;
}

// A measure that is a function of the text alone, as a font's is: the text picks one of the four
// extents by its hash.
inline TTextExtent MeasureFrom(const std::array<TTextExtent, 4>& extents, const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return extents[hash % extents.size()];
}

} // namespace FuzzInput
