#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tessaro_test {

// Names each case of a parameterised suite by its `name` field.
struct CaseByName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& case_info) const {
    return std::string(case_info.param.name);
  }
};

// Names each case of a parameterised suite "case<n>" by its position.
struct CaseByIndex {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& case_info) const {
    return "case" + std::to_string(case_info.index);
  }
};

}  // namespace tessaro_test
