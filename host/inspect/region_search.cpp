// No record points at the region list: gauge_install hands it to the host, so
// only the code knows it. The search therefore starts from the code. Every
// address the code refers to (relocated absolute addresses in 32-bit code,
// RIP-relative address loads in 64-bit code, see ModuleFile::code_references)
// is a candidate if it lies in data, is none of the records already decoded,
// and holds a well-formed list: a parent first, parents and ends properly
// nested, closing records zero but for cursor -1, boxes of no negative size,
// handlers in the code. Exactly one candidate is the list; none or several mean
// the file alone does not tell, and the search says so rather than guess.
#include "host/inspect/region_search.h"

#include <algorithm>

#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/static_module.h"

namespace {

bool is_known_record(const StaticModule& records, std::uint64_t address) {
  if (address == records.linkage.address() || address == records.import_table_address ||
      address == records.descriptor.address() || address == records.descriptor.address(kDescriptorLayout.root_cell))
    return true;
  return std::any_of(records.elements.begin(), records.elements.end(), [&](const DecodedElement& e) {
    return e.address() == address || e.record.address(kElementBaseLayout.children) == address ||
           e.record.address(kElementBaseLayout.failures) == address;
  });
}

// A list's closing record: every field zero but its kind, and the cursor -1.
bool closing_record(const DecodedRecord& r) {
  for (const Field* field : r.layout().fields) {
    if (field == &kRegionLayout.kind) continue;
    if (field == &kRegionLayout.cursor ? r.signed_word(*field) != -1 : !r.is_zero(*field)) return false;
  }
  return true;
}

bool well_formed(const std::vector<DecodedRecord>& list) {
  const auto& l = kRegionLayout;
  if (list.empty() || list.front().word(l.kind) != kRegionParent) return false;
  return std::all_of(list.begin(), list.end(), [&](const DecodedRecord& r) {
    const std::uint32_t kind = r.word(l.kind);
    if (kind == kRegionListEnd || kind == kRegionParentEnd) return closing_record(r);
    return r.box(l.box).width >= 0 && r.box(l.box).height >= 0 && r.word(l.zero) == 0;
  });
}

}  // namespace

RegionSearch find_region_list(const ModuleFile& file, const StaticModule& records) {
  std::vector<std::uint64_t> found;
  const std::vector<std::uint64_t> references = file.code_references();
  RegionSearch search;
  // Each candidate costs a region-list decode: past the bound the search gives up rather than spin.
  if (references.size() > kMaxCodeReferences) {
    search.explanation = "not statically reachable: the module's code refers to " + std::to_string(references.size()) +
                         " addresses, more than the " + std::to_string(kMaxCodeReferences) + " the search examines";
    return search;
  }
  for (std::uint64_t address : references) {
    if (file.is_code(address) || is_known_record(records, address)) continue;
    try {
      if (well_formed(decode_region_list(file, address, file.path()))) found.push_back(address);
    } catch (const ModuleError&) {
      // not a region list
    }
  }
  if (found.size() == 1) {
    search.address = found.front();
    search.explanation = "the one well-formed region list the module's code refers to";
  } else if (found.empty()) {
    search.explanation = "not statically reachable: the module's code refers to no well-formed region list";
  } else {
    search.explanation = "not statically reachable: the module's code refers to " + std::to_string(found.size()) +
                         " well-formed region lists, and which one gauge_install hands over is known only by running it";
  }
  return search;
}
