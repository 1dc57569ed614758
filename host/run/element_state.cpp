/*
 * Maps the response code of a failure list entry to a FailureResponse, and a FailureResponse to
 * its lower-case name, through two plain switches that keep no state.
 */
#include "host/run/element_state.h"

FailureResponse failure_response_for(std::uint32_t response_code) {
  switch (response_code) {
    case 0: return FailureResponse::Freeze;
    case 1: return FailureResponse::Hide;
    case 2: return FailureResponse::Rest;
    case 3: return FailureResponse::Blank;
    default: return FailureResponse::Freeze;  // an unknown response: hold what is shown
  }
}

const char* failure_response_name(FailureResponse response) {
  switch (response) {
    case FailureResponse::None: return "none";
    case FailureResponse::Freeze: return "freeze";
    case FailureResponse::Hide: return "hide";
    case FailureResponse::Rest: return "rest";
    case FailureResponse::Blank: return "blank";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "none";
}
