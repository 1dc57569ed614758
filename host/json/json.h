#pragma once
// The JSON the host's tools and the workbench write: fields keep the order they
// are added in, as the records keep theirs.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
