// A module's element tree is walked within its bounds however deep or wide the
// module makes it: a chain 30,000 elements deep or a child list 30,000 long is
// refused with the bound it passes, without the walk recursing that deep.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/module_records.h"
#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/static_module.h"
#include "tests/support/expect_error.h"

namespace {

// A 64-bit module's memory made by hand: a page of code, then data.
class HandMadeMemory : public ModuleMemory {
 public:
  // The image starts above zero, so a pointer field left at zero never falls inside it.
  static constexpr ModuleAddress kBase = 0x10000;
  static constexpr ModuleAddress kCode = kBase;
  static constexpr ModuleAddress kData = kBase + 0x1000;

  explicit HandMadeMemory(std::size_t size) : bytes_(size) {}

  std::size_t pointer_size() const override { return 8; }
  bool is_code(ModuleAddress a) const override { return a >= kCode && a < kData; }
  // The end is measured from kBase because bytes_ holds the code page too; a range that ends
  // exactly at the image's end still counts as writable.
  bool is_writable(ModuleAddress a, std::size_t n) const override { return a >= kData && a - kBase + n <= bytes_.size(); }
  PointerWord pointer_at(ModuleAddress a) const override {
    PointerWord word;
    // A failed read is reported in the word itself instead of being thrown, so the caller has to
    // look at problem before using target.
    if (!read(a, &word.target, 8)) word.problem = "lies outside the module's image";
    return word;
  }

  // The next free data of size bytes.
  ModuleAddress take(std::size_t size) {
    // Hands out addresses in rising order, each size rounded up to 8 so that the next record stays
    // aligned: 12 bytes advance next_ by 16. Nothing is given back, and the caller must stay
    // within the size the memory was built with.
    const ModuleAddress at = next_;
    next_ += (size + 7) & ~std::size_t(7);
    return at;
  }
  // Writes without a bounds check, so the address must come from take, plus an offset inside the
  // piece taken.
  void put32(ModuleAddress at, std::uint32_t v) { std::memcpy(&bytes_[at - kBase], &v, 4); }
  void put64(ModuleAddress at, std::uint64_t v) { std::memcpy(&bytes_[at - kBase], &v, 8); }

 protected:
  Span span_of(ModuleAddress, std::size_t) const override {
    // The span is the whole image whatever address is asked for. The cast is needed because this
    // method is const while Span holds a writable pointer.
    return {kBase, kBase + bytes_.size(), const_cast<std::uint8_t*>(bytes_.data()), true};
  }

 private:
  std::vector<std::uint8_t> bytes_;
  ModuleAddress next_ = kData;
};

// The module's records down to its descriptor, whose root is the element at root.
struct HandMadeModule {
  // 16 MiB leaves room for 30,000 elements and their child lists. The memory starts zeroed, so a
  // field not written below reads as zero.
  HandMadeMemory memory{16u << 20};
  ModuleAddress linkage = 0, import_table = 0, descriptor = 0;

  HandMadeModule() {
    // Room for two entries, of which the second stays all zero.
    import_table = memory.take(2 * kImportEntryLayout.size.bytes(8));
    memory.put32(import_table + kImportEntryLayout.id.at64, kServicesImportId);
    descriptor = memory.take(kDescriptorLayout.size.bytes(8));
    memory.put32(descriptor + kDescriptorLayout.version.at64, kDescriptorVersion);
    const ModuleAddress name = memory.take(8);
    // Eight bytes are written, so the four zero bytes above the letters end the string.
    memory.put64(name, 0x70656544);  // "Deep"
    memory.put64(descriptor + kDescriptorLayout.name.at64, name);
    // The routines all point at the start of the code page, which is enough for is_code to accept
    // them; that page holds zeros, not instructions.
    for (const Field* f : {&kDescriptorLayout.query, &kDescriptorLayout.install, &kDescriptorLayout.init, &kDescriptorLayout.update,
                           &kDescriptorLayout.generate, &kDescriptorLayout.draw, &kDescriptorLayout.kill})
      memory.put64(descriptor + f->at64, HandMadeMemory::kCode);
    linkage = memory.take(kLinkageLayout.size.bytes(8));
    memory.put32(linkage + kLinkageLayout.module_kind.at64, kModuleKind);
    memory.put64(linkage + kLinkageLayout.load.at64, HandMadeMemory::kCode);
    memory.put64(linkage + kLinkageLayout.unload.at64, HandMadeMemory::kCode);
    memory.put64(linkage + kLinkageLayout.gauges.at64, descriptor);
  }

  ModuleAddress element() {
    // The record has the full size of a static image, but its children pointer stays zero until
    // children() sets it.
    const ModuleAddress e = memory.take(element_record_layout(kStaticImageElement)->bytes(8));
    memory.put32(e + kElementBaseLayout.kind.at64, kStaticImageElement);
    memory.put64(e + kElementBaseLayout.descriptor.at64, descriptor);
    return e;
  }
  void children(ModuleAddress parent, const std::vector<ModuleAddress>& list) {
    // One word more than the list needs: it stays zero and ends the list. A single child takes 16
    // bytes.
    const ModuleAddress at = memory.take(8 * (list.size() + 1));
    for (std::size_t i = 0; i < list.size(); ++i) memory.put64(at + 8 * i, list[i]);
    memory.put64(parent + kElementBaseLayout.children.at64, at);
  }
  void root(ModuleAddress e) {
    // The descriptor does not point at the root directly but at a cell that holds the root's
    // address.
    const ModuleAddress cell = memory.take(8);
    memory.put64(cell, e);
    memory.put64(descriptor + kDescriptorLayout.root_cell.at64, cell);
  }
  std::string refusal() {
    // Decodes afresh at each call and returns the error's message; if the records decode after
    // all, the test fails and the message is empty.
    return thrown_message<ModuleError>([&] { decode_records(memory, linkage, import_table, "deep.gau"); },
                                       "the records were decoded");
  }
};

TEST(ElementTreeBounds, AChain30000DeepIsRefusedAtTheElementBound) {
  HandMadeModule module;
  const ModuleAddress first = module.element();
  module.root(first);
  ModuleAddress parent = first;
  // Counts from 1 because the root is already the first link. Each element has a single child, so
  // the chain passes the depth bound while its child lists stay short.
  for (int i = 1; i < 30000; ++i) {
    const ModuleAddress child = module.element();
    module.children(parent, {child});
    parent = child;
  }
  EXPECT_NE(module.refusal().find("lies deeper than " + std::to_string(kMaxElements) + " elements"), std::string::npos)
      << module.refusal();
}

TEST(ElementTreeBounds, AChildList30000LongIsRefusedAtTheChildBound) {
  HandMadeModule module;
  const ModuleAddress root = module.element();
  module.root(root);
  std::vector<ModuleAddress> leaves;
  // The leaves all hang directly below the root, so depth stays small and the length of the one
  // list is what must be refused.
  for (std::size_t i = 0; i < 30000; ++i) leaves.push_back(module.element());
  module.children(root, leaves);
  EXPECT_NE(module.refusal().find("child list has no end within " + std::to_string(kMaxChildren)), std::string::npos)
      << module.refusal();
}

}  // namespace
