/*
 * Crosses the expected table with the module forms, gauge by gauge, and names each pair for
 * GoogleTest.
 */
#include "tests/support/gauge_in_form.h"

#include <cctype>

std::vector<GaugeInForm> gauges_in_forms(const std::vector<TestedModuleForm>& forms,
                                         const std::function<bool(const ExpectedGauge&)>& applies) {
  std::vector<GaugeInForm> out;
  // Only the gauge's address is kept, so the table must outlive the cases.
  for (const ExpectedGauge& gauge : expected_gauges())
    if (applies(gauge))
      for (const TestedModuleForm& form : forms) out.push_back({&gauge, form});
  return out;
}

std::string gauge_in_form_test_name(const testing::TestParamInfo<GaugeInForm>& info) {
  std::string name = info.param.gauge->deliverable + "_" + info.param.form.name;
  // GoogleTest accepts only letters, digits and underscores here; the cast keeps negative chars
  // out of isalnum, where they are undefined.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void PrintTo(const GaugeInForm& gauge, std::ostream* out) { *out << gauge.gauge->deliverable << "/" << gauge.form.name; }
