/*
 * Ties each setting's key to a pointer to its data member, so that code can read any setting by
 * walking one constant array instead of naming members. The coefficient list is filtered from that
 * array by kind, while the write test and the text conversion go by the C++ type of the member
 * pointer and never look at the kind. A row's kind and its member's type therefore have to agree.
 */
#include "SpectrumSettingsTable.h"

#include <type_traits>
#include <vector>

namespace SpectrumSettingsTable {

namespace {

using S = TSpectrumSettings;

// Row order is the order callers iterate in, so moving a row moves its key for them. Rows that end
// after the group leave control null.
const Field FieldTable[] = {
    {"ln", &S::Ln, Kind::Flag, Group::Value, "LnChkBox"},
    {"negate", &S::Negate, Kind::Flag, Group::Value, "NegateChkBox"},
    {"ZSelected", &S::ZSelected, Kind::ColumnSet, Group::Value},
    {"NSelected", &S::NSelected, Kind::ColumnSet, Group::Value},
    {"NormPre", &S::NormPre, Kind::Flag, Group::PreEdge, "PreChkBox"},
    {"PlotNormPre", &S::PlotNormPre, Kind::Flag, Group::PreEdge, "PlotPreChkBox"},
    {"NormPreRangeA", &S::NormPreRangeA, Kind::Real, Group::PreEdge, "PreAEdit"},
    {"NormPreRangeB", &S::NormPreRangeB, Kind::Real, Group::PreEdge, "PreBEdit"},
    {"NormPost", &S::NormPost, Kind::Flag, Group::PostEdge, "PostChkBox"},
    {"PlotNormPost", &S::PlotNormPost, Kind::Flag, Group::PostEdge, "PlotPostChkBox"},
    {"NormPostRangeA", &S::NormPostRangeA, Kind::Real, Group::PostEdge, "PostAEdit"},
    {"NormPostRangeB", &S::NormPostRangeB, Kind::Real, Group::PostEdge, "PostBEdit"},
    {"Shift", &S::Shift, Kind::Real, Group::Energy, "ShiftEdit"},
    {"PreSlope", &S::PreSlope, Kind::Coefficient, Group::PreLine},
    {"PreIntercept", &S::PreIntercept, Kind::Coefficient, Group::PreLine},
    {"PostC2", &S::PostC2, Kind::Coefficient, Group::PostCurve},
    {"PostC1", &S::PostC1, Kind::Coefficient, Group::PostCurve},
    {"PostC0", &S::PostC0, Kind::Coefficient, Group::PostCurve},
    {"NormMode", &S::NormMode, Kind::Mode, Group::Edge, "NormModeComboBox"},
    {"E0", &S::E0, Kind::Optional, Group::Edge, "E0Edit"},
    {"PreEdge1", &S::PreEdge1, Kind::Optional, Group::Edge, "PreEdge1Edit"},
    {"PreEdge2", &S::PreEdge2, Kind::Optional, Group::Edge, "PreEdge2Edit"},
    {"NormEdge1", &S::NormEdge1, Kind::Optional, Group::Edge, "NormEdge1Edit"},
    {"NormEdge2", &S::NormEdge2, Kind::Optional, Group::Edge, "NormEdge2Edit"},
    {"NormOrder", &S::NormOrder, Kind::Optional, Group::Edge, "NormOrderEdit"},
};

} // namespace

std::span<const Field> Fields()
{
    // The array has static storage, so the span stays valid for the whole run.
    return FieldTable;
}

std::span<const Coefficient> Coefficients()
{
    // Built on the first call and unchanged afterwards, which keeps every returned span valid; the
    // language makes this initialisation safe for concurrent first calls.
    static const std::vector<Coefficient> coefficients = [] {
        // A row of kind Coefficient must point to a long double member, or std::get throws
        // std::bad_variant_access.
        std::vector<Coefficient> list;
        for (const Field &field : FieldTable)
            if (field.kind == Kind::Coefficient)
                list.push_back(
                    {field.key, std::get<long double TSpectrumSettings::*>(field.member)});
        return list;
    }();
    return coefficients;
}

bool Written(const Field &field, const TSpectrumSettings &settings)
{
    return std::visit(
        [&](auto member) {
            const auto &value = settings.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            // Tests presence, not size, for optionals: one holding 0 is still written, while a
            // mode of 0 is not. A flag that is false falls to the last branch and is written too.
            if constexpr (std::is_same_v<Value, std::uint8_t>)
                return value != 0;
            else if constexpr (std::is_same_v<Value, std::optional<long double>> ||
                               std::is_same_v<Value, std::optional<int>>)
                return value.has_value();
            else
                return true;
        },
        field.member);
}

// Does not ask Written first: an absent optional gives an empty string, a mode of 0 gives "0".
std::string Text(const Field &field, const TSpectrumSettings &settings,
                 std::string (*realText)(long double))
{
    return std::visit(
        [&](auto member) {
            const auto &value = settings.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            // Only long double values, plain or optional, reach realText. In the last branch the
            // small integer types promote to int, so true becomes "1" and a mode of 2 becomes "2",
            // not a character.
            if constexpr (std::is_same_v<Value, long double>)
                return realText(value);
            else if constexpr (std::is_same_v<Value, std::optional<long double>>)
                return value ? realText(*value) : std::string();
            else if constexpr (std::is_same_v<Value, std::optional<int>>)
                return value ? std::to_string(*value) : std::string();
            else
                return std::to_string(value);
        },
        field.member);
}

} // namespace SpectrumSettingsTable
