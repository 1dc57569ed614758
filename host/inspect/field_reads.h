#pragma once
// A record's fields read by their kind, the same way whatever holds the bytes:
// RecordView reads them from a module's memory, DecodedRecord from its copy.
// `Record` derives from FieldReads<Record> and reads one raw item with
// `get<T>(field, index)`.
#include <cstddef>
#include <cstdint>

#include "frame/element_records.h"
#include "frame/mouse_regions.h"
#include "frame/record_layout.h"

template <typename Record>
class FieldReads {
 public:
  std::uint32_t word(const Field& field, std::size_t index = 0) const { return read<std::uint32_t>(field, index); }
  std::int32_t signed_word(const Field& field, std::size_t index = 0) const { return read<std::int32_t>(field, index); }
  float real32(const Field& field) const { return read<float>(field, 0); }
  double real(const Field& field) const { return read<double>(field, 0); }
  PixelPoint point(const Field& field) const { return read<PixelPoint>(field, 0); }
  PixelBox box(const Field& field) const { return read<PixelBox>(field, 0); }

 private:
  template <typename T>
  T read(const Field& field, std::size_t index) const {
    return static_cast<const Record&>(*this).template get<T>(field, index);
  }
};
