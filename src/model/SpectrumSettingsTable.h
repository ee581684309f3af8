#pragma once

#include "TSpectrumSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// Every field of TSpectrumSettings once, with its key: the project file, the export headers,
// the main window and the tests iterate this table, so a new setting is one line here (and its
// control in the main window, made with the object name the line gives).
namespace SpectrumSettingsTable {

enum class Kind {
    Flag,        // "1" or "0"
    ColumnSet,   // the 16-bit set as an unsigned decimal
    Real,        // a number the user sets
    Coefficient, // a fit result: in the export headers, never in the project
    Mode,        // a small number; written only when not 0
    Optional     // a number written only when the user set it; absent, the rules choose it
};

// The lines of the ".nor.txt" header: each group starts a line of its own.
enum class Group { Value, PreEdge, PostEdge, Energy, PreLine, PostCurve, Edge };

using Member = std::variant<bool TSpectrumSettings::*, std::uint16_t TSpectrumSettings::*,
                            long double TSpectrumSettings::*, std::uint8_t TSpectrumSettings::*,
                            std::optional<long double> TSpectrumSettings::*,
                            std::optional<int> TSpectrumSettings::*>;

struct Field
{
    const char *key;
    Member member;
    Kind kind;
    Group group;
    // The object name of the main window's control that shows the setting: a check box for a
    // flag, a combo box for a mode (its item index), a line edit for a number. None for the
    // column sets (their own controls) and the coefficients.
    const char *control = nullptr;
};

// In the order of the project file's keys.
std::span<const Field> Fields();

// The fit coefficients (Kind::Coefficient), in the table's order: what `fits` lists.
struct Coefficient
{
    const char *key;
    long double TSpectrumSettings::*member;
};
std::span<const Coefficient> Coefficients();

// Whether the project and the headers write the field: an absent parameter and the mode 0 are
// left out, so that a spectrum without them is written as before they existed.
bool Written(const Field &field, const TSpectrumSettings &settings);

// The field's value as the project and the headers write it; reals through realText.
std::string Text(const Field &field, const TSpectrumSettings &settings,
                 std::string (*realText)(long double));

} // namespace SpectrumSettingsTable
