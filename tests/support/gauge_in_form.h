#pragma once
// One gauge of the expected table in one form of module: the parameter of the
// cases that hold for many gauges alike, run over each of them in every form.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/expected_gauges.h"
#include "tests/support/module_forms.h"

struct GaugeInForm {
  const ExpectedGauge* gauge;
  TestedModuleForm form;

  // Its module file; throws as TestedModuleForm::path() does.
  std::string path() const { return form.path(gauge->deliverable); }
};

// Each gauge of the table the case applies to (every one by default), in each of the forms.
std::vector<GaugeInForm> gauges_in_forms(
    const std::vector<TestedModuleForm>& forms,
    const std::function<bool(const ExpectedGauge&)>& applies = [](const ExpectedGauge&) { return true; });

// "OWK_QL6_egt_3_windows_x86": the deliverable, then the form, so that a case
// name ends in its form's name.
std::string gauge_in_form_test_name(const testing::TestParamInfo<GaugeInForm>& info);
// "OWK_QL6.egt.3/windows_x86".
void PrintTo(const GaugeInForm& gauge, std::ostream* out);
