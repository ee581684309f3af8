/*
 * Lets Python read and write a spectrum's settings by key, through a view that stores no values of
 * its own. A key is looked up in SpectrumSettingsTable, whose member pointer tells which field of
 * TSpectrumSettings it stands for; "Selected" is handled apart. Writing takes three steps:
 * CheckKey refuses unknown keys, Convert turns the Python value into the field's exact C++ type,
 * and Apply stores it. Of these, only Apply runs under the holder's Busy lock, so a refused value
 * leaves the spectrum unchanged.
 */
#include "PySettings.h"

#include "ModuleParts.h"
#include "PyArrays.h"

#include "model/ProjectFile.h"
#include "model/SpectrumSettingsTable.h"
#include "model/TXasObject.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <variant>

namespace py = pybind11;

namespace {

constexpr const char *SelectedKey = "Selected";

// The settings' fields: what the project stores, not the fitted coefficients.
const SpectrumSettingsTable::Field *FieldOf(const std::string &key)
{
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient && key == field.key)
            return &field;
    // Also the result for a coefficient's key such as PreSlope: fitted numbers cannot be read or
    // set as settings.
    return nullptr;
}

// Must run before Convert, Apply and the look-up in Get: they dereference FieldOf's result without
// a test, and this check rules out a null pointer there.
void CheckKey(const std::string &key)
{
    if (key != SelectedKey && !FieldOf(key))
        throw py::key_error("'" + key + "' ist keine Einstellung eines Spektrums");
}

// Takes an int as well as a bool, with 0 as False and the rest as True. A str is refused, since
// Python would count "False" as true.
bool FlagOf(const std::string &key, const py::handle &value)
{
    if (!py::isinstance<py::bool_>(value) && !py::isinstance<py::int_>(value))
        throw py::type_error(key + " erwartet True oder False");
    return py::cast<bool>(py::bool_(py::reinterpret_borrow<py::object>(value)));
}

// Bit c stands for column c, so columns 1 and 3 give 2 + 8 = 10. Sixteen bits cover columns 0 to
// 15.
std::uint16_t ColumnSetOf(const std::string &key, const py::handle &value)
{
    // bool is a subclass of int in Python, so without the first test True would pass as 1.
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value))
        throw py::type_error(key + " erwartet eine ganze Zahl (Bit c für Spalte c)");
    const long long set = value.cast<long long>();
    if (set < 0 || set > 0xFFFF)
        throw py::value_error(key + " erwartet eine ganze Zahl von 0 bis 65535");
    return static_cast<std::uint16_t>(set);
}

// What the user typed: a str is read as a project's text, a Python number through its shortest
// text (repr), so 0.1 holds what a project's "Shift=0.1" holds; a longdouble is taken exactly.
long double RealOf(const std::string &key, const py::handle &value)
{
    if (py::isinstance<py::bool_>(value) ||
        (!py::isinstance<py::str>(value) && !PyNumber_Check(value.ptr())))
        throw py::type_error(key + " erwartet eine Zahl");
    const py::object longDouble = py::module_::import("numpy").attr("longdouble");
    // Handled before the text route, which goes through double and would drop a longdouble's extra
    // digits.
    if (py::isinstance(value, longDouble))
        return py::array_t<long double>::ensure(value).at();
    std::string text;
    if (py::isinstance<py::str>(value)) {
        text = value.cast<std::string>();
    } else {
        const double number =
            py::cast<double>(py::float_(py::reinterpret_borrow<py::object>(value)));
        // 'r' asks for the shortest digits that give the same double back, so 7000.5 becomes
        // "7000.5". The buffer belongs to the caller, hence the copy into text and the PyMem_Free.
        char *shortest = PyOS_double_to_string(number, 'r', 0, 0, nullptr);
        text = shortest;
        PyMem_Free(shortest);
    }
    long double real = 0.0L;
    if (!ProjectFile::TryReadReal(text, real))
        throw py::value_error(key + ": '" + text + "' ist kein gültiger Gleitkommawert");
    return real;
}

std::uint8_t ModeOf(const std::string &key, const py::handle &value)
{
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value))
        throw py::type_error(key + " erwartet 0, 1 oder 2");
    // The range is tested before the narrowing: 256 cast to uint8_t first would come out as 0 and
    // pass.
    const long long mode = value.cast<long long>();
    if (mode < 0 || mode > 2)
        throw py::value_error(key + " erwartet 0, 1 oder 2");
    return static_cast<std::uint8_t>(mode);
}

// None leaves the parameter to the rules.
std::optional<int> OrderOf(const std::string &key, const py::handle &value)
{
    if (value.is_none())
        return std::nullopt;
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value))
        throw py::type_error(key + " erwartet eine ganze Zahl oder None");
    return value.cast<int>();
}

std::optional<long double> OptionalRealOf(const std::string &key, const py::handle &value)
{
    if (value.is_none())
        return std::nullopt;
    return RealOf(key, value);
}

// The converted value, checked before the spectrum is touched.
using Converted = std::variant<bool, std::uint16_t, long double, std::uint8_t,
                               std::optional<long double>, std::optional<int>>;
// The alternative returned must be exactly the type of the field's member, because Apply asks for
// that type with std::get, which throws std::bad_variant_access on a mismatch.
Converted Convert(const std::string &key, const py::handle &value)
{
    if (key == SelectedKey)
        return FlagOf(key, value);
    const SpectrumSettingsTable::Field &field = *FieldOf(key);
    switch (field.kind) {
    case SpectrumSettingsTable::Kind::Flag:
        return FlagOf(key, value);
    case SpectrumSettingsTable::Kind::ColumnSet:
        return ColumnSetOf(key, value);
    case SpectrumSettingsTable::Kind::Mode:
        return ModeOf(key, value);
    case SpectrumSettingsTable::Kind::Optional:
        // Kind::Optional covers two member types, an int and a real, so the member pointer's type
        // decides between them.
        if (std::holds_alternative<std::optional<int> TSpectrumSettings::*>(field.member))
            return OrderOf(key, value);
        return OptionalRealOf(key, value);
    default:
        return RealOf(key, value);
    }
}

void Apply(TXasObject &xas, const std::string &key, const Converted &value)
{
    if (key == SelectedKey) {
        xas.SetSelected(std::get<bool>(value));
        return;
    }
    // The visit yields the pointer to member, whose type fixes T: for a bool member the bool
    // alternative is taken. The expression on declval has a reference type, which std::get cannot
    // use, so it is removed.
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(std::declval<TSpectrumSettings>().*member)>;
            xas.Set(member, std::get<T>(value));
        },
        FieldOf(key)->member);
}

} // namespace

// Selected comes first, then the table's order. Iteration, len, items and values build on this
// list, so their orders agree.
std::vector<std::string> TPySettings::Keys()
{
    std::vector<std::string> keys{SelectedKey};
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient)
            keys.emplace_back(field.key);
    return keys;
}

py::object TPySettings::Get(const std::string &key) const
{
    CheckKey(key);
    std::lock_guard lock(Spectrum.Holder->Busy);
    const TXasObject &xas = *Spectrum.Xas;
    if (key == SelectedKey)
        return py::bool_(xas.Selected());
    return std::visit(
        [&](auto member) -> py::object {
            // Compiled once per member type. Reals become longdouble so that no digits are lost,
            // and empty optionals become None. bool needs its own branch, or a flag would read
            // back as an int; column sets and modes reach the last one.
            const auto value = xas.Settings().*member;
            using Value = std::remove_cv_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, long double>)
                return PyArrays::LongDouble(value);
            else if constexpr (std::is_same_v<Value, bool>)
                return py::bool_(value);
            else if constexpr (std::is_same_v<Value, std::optional<long double>>)
                return value ? PyArrays::LongDouble(*value) : py::none();
            else if constexpr (std::is_same_v<Value, std::optional<int>>)
                return value ? py::object(py::int_(*value)) : py::none();
            else
                return py::int_(value);
        },
        FieldOf(key)->member);
}

// const although the spectrum changes, because the view only holds which spectrum it is.
// Conversion comes before the lock, since it can run Python code such as a value's __float__.
void TPySettings::Set(const std::string &key, const py::handle &value) const
{
    CheckKey(key);
    const Converted converted = Convert(key, value);
    std::lock_guard lock(Spectrum.Holder->Busy);
    Apply(*Spectrum.Xas, key, converted);
}

void TPySettings::Update(const py::dict &values) const
{
    // Filled completely before anything is stored: with {"ln": True, "NoSuchKey": 1} the second
    // key raises KeyError in this pass, so ln stays as it was. One lock then covers the whole
    // storing pass.
    std::vector<std::pair<std::string, Converted>> converted;
    for (const auto &[key, value] : values) {
        const std::string name = py::cast<std::string>(key);
        CheckKey(name);
        converted.emplace_back(name, Convert(name, value));
    }
    std::lock_guard lock(Spectrum.Holder->Busy);
    for (const auto &[key, value] : converted)
        Apply(*Spectrum.Xas, key, value);
}

void BindSettings(py::module_ &module)
{
    py::class_<TPySettings>(module, "Settings",
                            "A spectrum's settings under the project file's keys, as a dict that "
                            "writes through to the spectrum: settings[\"ln\"] = True. A real "
                            "is taken as a project reads its text: a float through its "
                            "shortest text (0.1 as \"Shift=0.1\"), a str under either decimal "
                            "separator, a numpy.longdouble exactly; reals read back as "
                            "numpy.longdouble.")
        .def("__getitem__", &TPySettings::Get)
        .def("__setitem__", &TPySettings::Set)
        .def("__contains__",
             [](const TPySettings &, const py::object &key) {
                 // A key that is no str gives False, not an error; the type test must come first
                 // because the cast would throw.
                 const auto keys = TPySettings::Keys();
                 return py::isinstance<py::str>(key) &&
                        std::find(keys.begin(), keys.end(), key.cast<std::string>()) != keys.end();
             })
        .def("__iter__",
             [](const TPySettings &) { return py::iter(py::cast(TPySettings::Keys())); })
        .def("__len__", [](const TPySettings &) { return TPySettings::Keys().size(); })
        .def("keys", [](const TPySettings &) { return TPySettings::Keys(); })
        .def("items",
             [](const TPySettings &s) {
                 py::list items;
                 for (const std::string &key : TPySettings::Keys())
                     items.append(py::make_tuple(key, s.Get(key)));
                 return items;
             })
        .def("values",
             [](const TPySettings &s) {
                 py::list values;
                 for (const std::string &key : TPySettings::Keys())
                     values.append(s.Get(key));
                 return values;
             })
        .def(
            "get",
            [](const TPySettings &s, const std::string &key, const py::object &fallback) {
                const auto keys = TPySettings::Keys();
                // Get would raise KeyError for an unknown key, so the key is looked up first and
                // the fallback returned instead.
                return std::find(keys.begin(), keys.end(), key) != keys.end() ? s.Get(key)
                                                                              : fallback;
            },
            py::arg("key"), py::arg("default") = py::none())
        .def(
            "update",
            [](const TPySettings &s, const py::dict &values, const py::kwargs &more) {
                py::dict all(values);
                for (const auto &[key, value] : more)
                    all[key] = value;
                s.Update(all);
            },
            py::arg("values") = py::dict())
        .def("__repr__",
             [](const TPySettings &s) { return py::repr(py::dict(py::cast(s).attr("items")())); });
}
