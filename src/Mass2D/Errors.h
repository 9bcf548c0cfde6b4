#pragma once
// Error kinds of the whole program. Each message text stands here once, spelled
// exactly as the user sees it.

#include <cmath>
#include <stdexcept>
#include <string>

namespace zv {

// Base of every error the program shows: carries only its message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// The program's own failures; raised only through RaiseMatrixError so that the
// process-wide AbortAfterShow flag is always set first.
class EMatrixError : public Exception {
 public:
  using Exception::Exception;
};

// Floating-point faults, detected where they arise (no hardware traps).
class EOverflow : public Exception {
 public:
  EOverflow() : Exception("Floating point overflow") {}
};
class EZeroDivide : public Exception {
 public:
  EZeroDivide() : Exception("Floating point division by zero") {}
};
class EInvalidOp : public Exception {
 public:
  EInvalidOp() : Exception("Invalid floating point operation") {}
};

// a / b in extended precision with the faults the processor raises: a zero
// divisor gives EZeroDivide, or EInvalidOp when a is 0 (or not a number).
inline long double CheckedDivide(long double a, long double b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return a / b;
}
// An element position outside the usable range of a store.
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};
// The silent abort: abandons the current command without any message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// Messages of the matrix store and numerics.
namespace msg {
inline constexpr const char* BadArray = "Неверный массив";
inline constexpr const char* BadVector = " Bad vector ";
inline constexpr const char* SingularMatrix = "   Вырожденная матрица!  ";
inline constexpr const char* NoEigenvalues = "   Не удалось найти собств. значения!  ";
}  // namespace msg

// Sets AbortAfterShow, then raises EMatrixError with the message.
[[noreturn]] void RaiseMatrixError(const std::string& message);

// A matrix error was caught and dealt with where it was caught (shown in a
// plain box, turned into an error of another kind, reported once): clears the
// AbortAfterShow flag that RaiseMatrixError set, so that no later command is
// abandoned for it. Every handler that does not pass the error on calls this.
void MatrixErrorHandled();

}  // namespace zv
