// Setting an environment variable for a scope; the platforms name the calls
// differently, and each platform's file defines them.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

std::optional<std::string> GetEnvironment(const std::string& name);

// Sets the variable, or removes it when value is nothing.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::string& value)
        : name_(std::move(name)), previous_(GetEnvironment(name_)) {
        SetEnvironment(name_, value);
    }
    ~ScopedEnvironment() { SetEnvironment(name_, previous_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace testing_support
