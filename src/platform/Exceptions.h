#pragma once

#include <stdexcept>
#include <string>

// The error types the program raises. Every message is the German text the user sees (UTF-8);
// commands let them propagate and the application shows them in its error box.
class EOndulisError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // The file or spectrum the error concerns, shown with the message; empty when the message
    // names it already or there is none.
    std::string Where;
};

// Runs work; an error of the given kind that does not yet say where it arose gets where.
template <typename Error, typename Work>
decltype(auto) NamingWhere(const std::string &where, Work &&work)
{
    try {
        return work();
    } catch (Error &error) {
        if (error.Where.empty())
            error.Where = where;
        throw;
    }
}

// Opening, reading or writing a file failed ("Datei nicht gefunden", "E/A-Fehler %d", ...).
class EInOutError : public EOndulisError
{
public:
    EInOutError(const std::string &message, int errorCode, const std::string &path = {})
        : EOndulisError(message), code(errorCode)
    {
        Where = path;
    }
    int code;
};

// Floating-point faults: invalid operation, division by zero, overflow.
class EMathError : public EOndulisError
{
public:
    using EOndulisError::EOndulisError;
};

class EInvalidOp : public EMathError
{
public:
    EInvalidOp() : EMathError("Ungültige Gleitkommaoperation") {}
};

class EZeroDivide : public EMathError
{
public:
    EZeroDivide() : EMathError("Gleitkommadivision durch Null") {}
};

class EOverflow : public EMathError
{
public:
    EOverflow() : EMathError("Gleitkommaüberlauf") {}
};

// The memory an operation needs is more than the machine can give: a table beyond its memory is
// refused before it is allocated, and an allocation that fails is shown with the same text.
class EOutOfMemory : public EOndulisError
{
public:
    EOutOfMemory() : EOndulisError("Zu wenig Arbeitsspeicher") {}
};

// Text that should hold a number does not.
class EConvertError : public EOndulisError
{
public:
    using EOndulisError::EOndulisError;
};

// An index outside a list.
class EListError : public EOndulisError
{
public:
    explicit EListError(long long index)
        : EOndulisError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")")
    {
    }
};
