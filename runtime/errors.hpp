#pragma once
#include <stdexcept>
#include <string>

namespace rt {

// Run-time error numbers, as the platform numbers them.
enum ErrorNumber : int {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrSubscript = 9,
    kErrDivisionByZero = 11,
    kErrTypeMismatch = 13,
    kErrObjectNotSet = 91,
    kErrHostCall = 440,
    kErrDialogCancelled = 32755,
    kErrTraceTableFull = 65000,
};

// The one exception family for the extension's run-time failures: a number and a text.
// Every trap in the extension catches rt::Error (never anything wider), so a C++ fault
// such as std::bad_alloc is not silently taken for a run-time error.
class Error : public std::runtime_error {
public:
    Error(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

class OverflowError : public Error {
public:
    explicit OverflowError(const std::string& what = "Overflow") : Error(kErrOverflow, what) {}
};

class SubscriptError : public Error {
public:
    explicit SubscriptError(const std::string& what = "Subscript out of range") : Error(kErrSubscript, what) {}
};

class DivisionByZeroError : public Error {
public:
    explicit DivisionByZeroError(const std::string& what = "Division by zero") : Error(kErrDivisionByZero, what) {}
};

class TypeMismatchError : public Error {
public:
    explicit TypeMismatchError(const std::string& what = "Type mismatch") : Error(kErrTypeMismatch, what) {}
};

class ObjectNotSetError : public Error {
public:
    explicit ObjectNotSetError(const std::string& what = "Object variable not set") : Error(kErrObjectNotSet, what) {}
};

class InvalidCallError : public Error {
public:
    explicit InvalidCallError(const std::string& what = "Invalid procedure call or argument") : Error(kErrInvalidCall, what) {}
};

// A host call that failed: the host's own message, prefixed by the member that failed.
class HostCallError : public Error {
public:
    explicit HostCallError(const std::string& what) : Error(kErrHostCall, what) {}
};

// The user cancelled a dialog whose cancel is signalled as an error.
class DialogCancelledError : public Error {
public:
    DialogCancelledError() : Error(kErrDialogCancelled, "Cancel was selected") {}
};

// A user-raised error with its own number (the ternary tracer's table limit, 65000).
class UserError : public Error {
public:
    using Error::Error;
};

}  // namespace rt
