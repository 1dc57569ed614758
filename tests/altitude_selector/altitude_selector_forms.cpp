// Every altitude selector case runs over each form of the module.
#include "tests/altitude_selector/altitude_selector_fixture.h"

INSTANTIATE_TEST_SUITE_P(Forms, AltitudeSelector, testing::ValuesIn(module_forms()), form_test_name);
