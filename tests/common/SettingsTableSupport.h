#pragma once

#include "model/SpectrumSettingsTable.h"

#include <cstddef>
#include <optional>
#include <variant>

// Changes of a spectrum's settings through the settings table, for tests that must reach every
// setting, the ones added later included.
namespace SettingsTableSupport {

// Converts to any member's type, so that brace-initialising an aggregate with n of them compiles
// exactly when it has at least n fields.
struct AnyField
{
    template <typename T> operator T() const;
};

// The number of fields of an aggregate, those that fit into another one's padding included.
template <typename T, typename... Fields> constexpr std::size_t FieldCount()
{
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return FieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

// A flag is toggled, a column set gets the bits of step flipped, a real grows by step + 0.5, a
// mode steps through 0, 1, 2, a parameter left to the rules is set to step + 0.5 (an order to
// step) or from set back to absent; from the defaults, distinct steps give distinct values that
// the project keeps exactly.
inline void ChangeSetting(const SpectrumSettingsTable::Field &field, TSpectrumSettings &settings,
                          int step = 1)
{
    std::visit(
        [&](auto member) {
            auto &value = settings.*member;
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                value = !value;
            else if constexpr (std::is_same_v<Value, std::uint8_t>)
                value = static_cast<std::uint8_t>((value + 1) % 3);
            else if constexpr (std::is_same_v<Value, std::optional<long double>>)
                value = value ? std::nullopt : std::optional<long double>(step + 0.5L);
            else if constexpr (std::is_same_v<Value, std::optional<int>>)
                value = value ? std::nullopt : std::optional<int>(step);
            else if constexpr (std::is_same_v<Value, long double>)
                value += step + 0.5L;
            else
                value = static_cast<Value>(value ^ step);
        },
        field.member);
}

} // namespace SettingsTableSupport
