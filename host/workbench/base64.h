#pragma once
// Bytes as base64 text, as a picture travels inside the workbench's JSON.
#include <string>

std::string base64(const std::string& bytes);
