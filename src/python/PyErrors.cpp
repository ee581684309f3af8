/*
 * Turns the core's C++ exceptions into Python exceptions of the module's own classes. BindErrors
 * creates the classes, stores them in g_classes and then registers Translate, which pybind11 calls
 * when a bound function throws. Translate picks the class by the exception's type, and for file
 * errors by the error number too; Raise builds the instance with its text and attributes and sets
 * it as the current Python error.
 */
#include "ModuleParts.h"

#include "platform/ErrorText.h"
#include "platform/Exceptions.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string>

namespace py = pybind11;

namespace {

// The error classes, made once when the module is imported and kept for the process's life.
struct ErrorClasses
{
    PyObject *error = nullptr;
    PyObject *fileError = nullptr;
    PyObject *fileMissing = nullptr;
    PyObject *fileAccess = nullptr;
    PyObject *math = nullptr;
    PyObject *data = nullptr;
    PyObject *memory = nullptr;
};
// Filled by BindErrors before the translator is registered, so Raise finds no null class.
ErrorClasses g_classes;

// Returns a new reference that g_classes keeps and does not release. The module attribute holds a
// reference of its own, so the class stays alive even when a script deletes the name from the
// module.
PyObject *NewClass(py::module_ &module, const char *name, const char *doc, py::tuple bases)
{
    const std::string qualified = std::string("ondulis.") + name;
    PyObject *type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(),
                                               static_cast<PyObject *>(nullptr));
    if (!type)
        throw py::error_already_set();
    module.attr(name) = py::handle(type);
    return type;
}

py::handle Builtin(PyObject *type)
{
    return py::handle(type);
}

// The system error number Python chooses the OSError subclass by; the core's codes are those a
// Windows program reports for the same causes (FileErrors).
int PythonErrno(int code)
{
    // Codes 2 and 3 both become ENOENT, so a missing file and a missing folder end in the same
    // Python class. Other codes pass through unchanged.
    switch (code) {
    case 2:
    case 3:
        return ENOENT;
    case 4:
        return EMFILE;
    case 5:
        return EACCES;
    default:
        return code;
    }
}

// Expects the number after PythonErrno has mapped it: the core's code 5 arrives here as EACCES and
// selects the access class.
PyObject *FileClass(int pythonErrno)
{
    if (pythonErrno == ENOENT)
        return g_classes.fileMissing;
    if (pythonErrno == EACCES)
        return g_classes.fileAccess;
    return g_classes.fileError;
}

// The text is what ondulis-cli writes after its name: "<where>: <message>.", so a script's
// traceback reads as the tool's and the desktop's message.
void Raise(PyObject *type, const std::exception &error, int pythonErrno = 0)
{
    const std::string message = ErrorText::WithFinalPeriod(ErrorText::Message(error));
    const std::string where = ErrorText::Where(error);
    const std::string text = where.empty() ? message : where + ": " + message;
    py::object instance =
        py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", text.c_str()));
    // When the instance cannot be made, the call has already set a Python error, and that one is
    // left to reach the script.
    if (!instance)
        return;
    instance.attr("message") = message;
    instance.attr("where") = where.empty() ? py::object(py::none()) : py::str(where);
    // The class was called with the text alone, so errno has to be set by hand. As strerror stays
    // unset, str() keeps showing the text and not Python's "[Errno n]" form.
    if (pythonErrno != 0)
        instance.attr("errno") = pythonErrno;
    PyErr_SetObject(type, instance.ptr());
}

// The first handler that matches wins, so the general EOndulisError comes last, behind the kinds
// with a class of their own. An exception that matches none leaves this function, and pybind11
// offers it to the next translator.
void Translate(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const EInOutError &e) {
        const int pythonErrno = PythonErrno(e.code);
        Raise(FileClass(pythonErrno), e, pythonErrno);
    } catch (const EMathError &e) {
        Raise(g_classes.math, e);
    } catch (const EOutOfMemory &e) {
        Raise(g_classes.memory, e);
    } catch (const std::bad_alloc &e) {
        Raise(g_classes.memory, e);
    } catch (const EOndulisError &e) {
        Raise(g_classes.data, e);
    }
}

} // namespace

void BindErrors(py::module_ &module)
{
    g_classes.error = NewClass(
        module, "Error",
        "An error of Ondulis. str() is the German message the desktop program shows, after the "
        "file or spectrum it concerns; .message holds the message alone, .where the file or "
        "spectrum (None when the message names it).",
        py::make_tuple(Builtin(PyExc_Exception)));
    // A class has to exist before it can serve as a base, which fixes the order from here on. With
    // two bases, a script can catch a failure either as the module's Error or as the built-in kind
    // it already handles.
    const py::handle base(g_classes.error);
    g_classes.fileError =
        NewClass(module, "FileError", "A file could not be opened, read or written; an OSError.",
                 py::make_tuple(base, Builtin(PyExc_OSError)));
    const py::handle file(g_classes.fileError);
    g_classes.fileMissing = NewClass(module, "FileMissingError",
                                     "A file or its folder does not exist; a FileNotFoundError.",
                                     py::make_tuple(file, Builtin(PyExc_FileNotFoundError)));
    g_classes.fileAccess =
        NewClass(module, "FileAccessError", "Access to a file was denied; a PermissionError.",
                 py::make_tuple(file, Builtin(PyExc_PermissionError)));
    g_classes.math = NewClass(
        module, "MathError",
        "A floating-point fault in a spectrum's values or fits (invalid operation, division by "
        "zero, overflow); a ValueError.",
        py::make_tuple(base, Builtin(PyExc_ValueError)));
    g_classes.data = NewClass(
        module, "DataError",
        "Anything else the desktop program reports: a scan a file lacks, no spectrum selected, "
        "a number text that does not read; a ValueError.",
        py::make_tuple(base, Builtin(PyExc_ValueError)));
    g_classes.memory = NewClass(module, "OutOfMemoryError",
                                "The machine has too little memory for the work; a MemoryError.",
                                py::make_tuple(base, Builtin(PyExc_MemoryError)));
    // Comes last because Translate reads the classes made above.
    py::register_exception_translator(Translate);
}
