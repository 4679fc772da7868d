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

template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, Error>, "a Result holds a value or an Error, not both");

  public:
    // Implicit, so that a function returns either as it is.
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return held_.index() == 0; }

    const T& Value() const { return std::get<0>(held_); }
    T& Value() { return std::get<0>(held_); }

    const Error& Failure() const { return std::get<1>(held_); }

  private:
    std::variant<T, Error> held_;
};

}  // namespace ostrelle::tool
