#pragma once

#include <pybind11/pybind11.h>

// Each bound type adds itself to the module; OndulisModule.cpp calls them in this order, so that
// a type is known before the ones whose signatures name it.
void BindErrors(pybind11::module_ &module);
void BindScans(pybind11::module_ &module);
void BindTable(pybind11::module_ &module);
void BindSettings(pybind11::module_ &module);
void BindSpectrum(pybind11::module_ &module);
void BindProject(pybind11::module_ &module);
void BindExportPlan(pybind11::module_ &module);
