// Table rows shown by their `name`: in a failing test's parameter and in the
// names gtest gives the instantiated cases. A test file brings the printer
// into its own namespace with `using testing_support::PrintTo;`, where gtest
// looks for it, and names its cases with testing_support::CaseName().
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace testing_support {

template <typename Row>
concept NamedRow = requires(const Row& row) {
    std::string_view(row.name);
};

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

struct CaseName {
    template <NamedRow Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace testing_support
