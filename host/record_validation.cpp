/*
 * Walks the element tree and the mouse region list that a module supplies and raises ModuleError
 * at the first record that breaks a rule. validate_element_tree runs a TreeCheck, whose visit
 * tests an element, adds it to the ElementTree, checks its contents and then recurses into its
 * children. Addresses are tested against the ModuleImage before they are read through, and a
 * list's bound is tested before its next entry is read.
 */
#include "host/record_validation.h"

#include <algorithm>
#include <cmath>

#include "host/module_error.h"

const char* element_kind_name(std::uint32_t kind) {
  switch (kind) {
    case kStaticImageElement: return "static image";
    case kNeedleElement: return "needle";
    case kStringElement: return "string";
    case kIconElement: return "icon";
    case kSpriteElement: return "sprite";
    default: return "unknown";
  }
}

// visit takes the 0 as the sign of an unknown kind. A new kind must be added here before its
// elements can pass, and to check_kind if it has callbacks or counts to test.
std::size_t element_record_size(std::uint32_t kind) {
  switch (kind) {
    case kStaticImageElement: return sizeof(StaticImageElement);
    case kNeedleElement: return sizeof(NeedleElement);
    case kStringElement: return sizeof(StringElement);
    case kIconElement: return sizeof(IconElement);
    case kSpriteElement: return sizeof(SpriteElement);
    default: return 0;
  }
}

// The element must already be in the tree at this index. A needle at index 3 under the root gives
// "element 3 (needle, under element 0)"; the root has parent -1, so that part is left out.
std::string describe_element(const ElementTree& tree, int index) {
  std::string text = "element " + std::to_string(index) + " (" + element_kind_name(tree.elements[std::size_t(index)]->kind);
  const int parent = tree.parent[std::size_t(index)];
  if (parent >= 0) text += ", under element " + std::to_string(parent);
  return text + ")";
}

namespace {

// Made for a single run: results collect in tree_, which run moves out at the end. The image and
// the file name are held by reference and must outlive the object.
class TreeCheck {
 public:
  TreeCheck(const ModuleImage& image, const GaugeDescriptor* descriptor, const std::string& file)
      : image_(image), descriptor_(descriptor), file_(file) {}

  ElementTree run(ElementBase* root) {
    visit(root, -1, 0, "root element");
    // There is a front element because visit either adds the root or throws. The root's kind is
    // tested after the walk, so a problem deeper in the tree is reported first.
    if (tree_.elements.front()->kind != kStaticImageElement)
      throw ModuleError(file_, "root element", "is a " + std::string(element_kind_name(tree_.elements.front()->kind)) +
                                                   ", not the static image of the gauge background");
    return std::move(tree_);
  }

 private:
  [[noreturn]] void fail(const std::string& record, const std::string& problem) const {
    throw ModuleError(file_, record, problem);
  }

  void visit(ElementBase* element, int parent, int depth, const std::string& where) {
    if (element == nullptr) fail(where, "is a null pointer");
    if (!image_.holds_writable(element, sizeof(ElementBase))) fail(where, "points outside the module's data");
    // The search covers the elements met so far, not just the ancestors, so one listed under two
    // parents is refused as well. It also makes the recursion end, since a call that gets past it
    // has found a new element.
    if (std::find(tree_.elements.begin(), tree_.elements.end(), element) != tree_.elements.end())
      fail(where, "closes a cycle in the element tree");
    // So far only the base has been tested, which is enough to read kind; the kind then gives the
    // full size that has to fit.
    const std::size_t size = element_record_size(element->kind);
    if (size == 0) fail(where, "has unknown element kind " + std::to_string(element->kind));
    if (!image_.holds_writable(element, size)) fail(where, "record runs past the module's data");
    const int index = int(tree_.elements.size());
    // The element goes in before its name is made, since describe_element looks it up in the tree,
    // and before its children are visited, so that a link back to it is caught.
    tree_.elements.push_back(element);
    tree_.parent.push_back(parent);
    tree_.depth.push_back(depth);
    const std::string name = describe_element(tree_, index);
    if (element->descriptor != descriptor_) fail(name, "names another gauge descriptor as its owner");
    check_failures(element->failures, name);
    check_kind(element, name);
    if (element->children == nullptr) return;
    std::size_t i = 0;
    for (;; ++i) {
      // With kMaxChildren at 64 the closing null must come by index 63, so a list can name at most
      // 63 children.
      if (i == kMaxChildren) fail(name, "child list has no end within " + std::to_string(kMaxChildren) + " entries");
      if (!image_.holds(element->children + i, sizeof(ElementBase*))) fail(name, "child list runs outside the module");
      if (element->children[i] == nullptr) break;
      visit(element->children[i], index, depth + 1, "child " + std::to_string(i) + " of " + name);
    }
  }

  void check_failures(const FailureEntry* failures, const std::string& name) const {
    if (failures == nullptr) return;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxFailures) fail(name, "failure list has no end within " + std::to_string(kMaxFailures) + " entries");
      if (!image_.holds(failures + i, sizeof(FailureEntry))) fail(name, "failure list runs outside the module");
      // Both fields must be zero to end the list; an entry with just one zero is an ordinary one.
      if (failures[i].system == 0 && failures[i].response == 0) return;
    }
  }

  // Element callbacks are optional, so null passes and only a set pointer must lead into the
  // module's code.
  template <typename Function>
  void check_callback(Function f, const std::string& name, const char* what) const {
    if (f != nullptr && !image_.holds_function(f)) fail(name, std::string(what) + " points outside the module's code");
  }

  void check_kind(ElementBase* element, const std::string& name) const {
    switch (element->kind) {
      case kNeedleElement: {
        auto* needle = reinterpret_cast<NeedleElement*>(element);
        check_callback(needle->input_callback, name, "input callback");
        check_callback(needle->transform_callback, name, "value transform callback");
        const std::uint32_t length = needle->scale_length;
        if (needle->scale == nullptr || length == 0) fail(name, "scale table is empty");
        // The length is capped before it is multiplied by the point size, so the range tested
        // below is at most 1024 points.
        if (length > kMaxScaleLength) fail(name, "scale length " + std::to_string(length) + " is too long");
        if (!image_.holds(needle->scale, sizeof(ScalePoint) * length)) fail(name, "scale table runs outside the module");
        for (std::uint32_t i = 0; i < length; ++i) {
          const double value = needle->scale[i].value;
          // This test comes first because a comparison with NaN is false and would slip past the
          // order test. Equal neighbours are allowed: 0, 10, 10 passes, while 0, 10, 5 fails at
          // entry 2.
          if (!std::isfinite(value)) fail(name, "scale entry " + std::to_string(i) + " has a value that is not a number");
          if (i > 0 && value < needle->scale[i - 1].value) fail(name, "scale table is not in ascending order");
        }
        break;
      }
      case kSpriteElement: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        check_callback(sprite->horizontal.input_callback, name, "horizontal input callback");
        check_callback(sprite->vertical.input_callback, name, "vertical input callback");
        check_callback(sprite->turn.input_callback, name, "turn input callback");
        break;
      }
      case kStringElement: {
        auto* text = reinterpret_cast<StringElement*>(element);
        check_callback(text->transform_callback, name, "value transform callback");
        if (text->character_count == 0 || text->character_count > 256) fail(name, "character count is out of range");
        break;
      }
      case kIconElement: {
        auto* icon = reinterpret_cast<IconElement*>(element);
        check_callback(icon->input_callback, name, "input callback");
        if (icon->picture_count == 0 || icon->picture_count > kMaxPictures) fail(name, "picture count is out of range");
        break;
      }
      // visit has already refused unknown kinds, so only the static image arrives here, and it
      // gets no further test.
      default: break;
    }
  }

  const ModuleImage& image_;
  const GaugeDescriptor* descriptor_;
  const std::string& file_;
  ElementTree tree_;
};

}  // namespace

ElementTree validate_element_tree(const ModuleImage& image, ElementBase* root, const GaugeDescriptor* descriptor,
                                  const std::string& file) {
  return TreeCheck(image, descriptor, file).run(root);
}

// Parents may nest, and depth counts those still open. A list of parent, child, parent end and
// list end takes depth from 0 to 1 and back, and returns 4.
std::size_t validate_region_list(const ModuleImage& image, const MouseRegion* regions, const std::string& file) {
  int depth = 0;
  for (std::size_t i = 0; i < kMaxRegions; ++i) {
    const std::string name = "mouse region " + std::to_string(i);
    if (!image.holds(regions + i, sizeof(MouseRegion))) throw ModuleError(file, name, "lies outside the module");
    const MouseRegion& region = regions[i];
    switch (region.kind) {
      case kRegionListEnd:
        if (depth != 0) throw ModuleError(file, name, "ends the list with " + std::to_string(depth) + " parent(s) open");
        return i + 1;
      case kRegionParent: ++depth; break;
      case kRegionParentEnd:
        if (depth == 0) throw ModuleError(file, name, "closes a parent that was never opened");
        --depth;
        break;
      case kRegionChild:
        if (depth == 0) throw ModuleError(file, name, "is a child outside any parent");
        // A child may have no handler; only a set one is tested.
        if (region.handler != nullptr && !image.holds_function(region.handler))
          throw ModuleError(file, name, "handler points outside the module's code");
        break;
      default: throw ModuleError(file, name, "has unknown region kind " + std::to_string(region.kind));
    }
  }
  throw ModuleError(file, "mouse region list", "has no list end within " + std::to_string(kMaxRegions) + " records");
}
