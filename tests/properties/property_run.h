// How a property runs and says what it ran: TESSARO_PROPERTY_CASES cases when set,
// else the count CI affords (each set above the cases the property needed to find
// the faults it was checked against, docs/architecture.md "Tests"). It prints how
// many cases ran, the seed (RC_PARAMS="seed=<seed>" draws the same cases again)
// and, when one failed, which, so a longer run is one command and its failure can
// be run again.
#pragma once

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

namespace property_run {

inline int case_count(int ci_cases) {
  const char* text = std::getenv("TESSARO_PROPERTY_CASES");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : ci_cases;
}

// Runs `testable` (what rc::check takes) for case_count(ci_cases) cases whose
// size grows up to `max_size` (0: rapidcheck's own), prints the line above and
// fails the running test with the shrunk case of a failure. True when every case held.
template <typename Testable>
bool check(const std::string& id, int ci_cases, int max_size, Testable&& testable) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  params.maxSuccess = case_count(ci_cases);
  if (max_size > 0) params.maxSize = max_size;
  rc::detail::TestMetadata metadata;
  metadata.id = id;
  metadata.description = id;
  const rc::detail::TestResult result =
      rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
  std::cout << id << ": ";
  if (result.template is<rc::detail::SuccessResult>()) {
    std::cout << result.template get<rc::detail::SuccessResult>().numSuccess << " cases run";
  } else if (result.template is<rc::detail::FailureResult>()) {
    const int passed = result.template get<rc::detail::FailureResult>().numSuccess;
    std::cout << passed + 1 << " cases run, failed at case " << passed + 1;
  } else if (result.template is<rc::detail::GaveUpResult>()) {
    std::cout << result.template get<rc::detail::GaveUpResult>().numSuccess << " cases run, then gave up";
  }
  std::cout << " (" << params.maxSuccess << " asked), seed " << params.seed << std::endl;
  if (result.template is<rc::detail::SuccessResult>()) return true;
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  ADD_FAILURE() << out.str();
  return false;
}

}  // namespace property_run
