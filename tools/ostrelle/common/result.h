// What an operation gives back: the value it made, or the error that stopped
// it, in one type, so that every caller asks the same way.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "ostrelle/common/exit_status.h"

namespace ostrelle::tool {

// What went wrong, in words for the person who reads it, and the exit status
// it ends the program with when nothing on the way handles it.
struct Error {
    ExitStatus status = ExitStatus::Failure;
    std::string message;
};

// E is Error but where a reader needs more than words, such as the line and
// column of a syntax error, which its caller then turns into an Error.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, E>, "a Result holds a value or an error, not both");

  public:
    // Implicit, so that a function returns either as it is.
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : held_(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return held_.index() == 0; }

    const T& Value() const { return std::get<0>(held_); }
    T& Value() { return std::get<0>(held_); }

    const E& Failure() const { return std::get<1>(held_); }

  private:
    std::variant<T, E> held_;
};

}  // namespace ostrelle::tool
