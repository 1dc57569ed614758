#pragma once
// Every bound the host puts on what it reads from outside: module files, the
// records in a module's memory, bitmaps, panel files and flight recordings.
// Each lies far above what any gauge or panel holds, and low enough that a
// hostile count, size or unended list cannot make the host spin, recurse deep
// or allocate more than the file could justify.
#include <cstddef>
#include <cstdint>

// Files.
inline constexpr std::uint64_t kMaxModuleFileBytes = 16u << 20;
inline constexpr std::uint64_t kMaxPanelFileBytes = 1u << 20;

// A module file's own tables.
inline constexpr std::uint64_t kMaxImageBytes = 16u << 20;  // a module's image, laid out in memory
inline constexpr std::size_t kMaxSections = 96;
inline constexpr std::size_t kMaxSegments = 32;              // ELF program headers
inline constexpr std::size_t kMaxSymbols = 4096;             // ELF dynamic symbols
inline constexpr std::size_t kMaxDynamicEntries = 512;       // ELF dynamic section entries
inline constexpr std::size_t kMaxRelocations = 65536;        // ELF relocations, PE base relocations
inline constexpr std::size_t kMaxExports = 4096;
inline constexpr std::size_t kMaxImportLibraries = 256;
inline constexpr std::size_t kMaxImportFunctions = 4096;     // over all libraries
inline constexpr std::size_t kMaxResourceEntries = 4096;
inline constexpr std::size_t kMaxFileNameLength = 512;       // a symbol, section, library or function name
inline constexpr int kMaxVersionDepth = 4;
inline constexpr std::size_t kMaxCodeReferences = 8192;      // addresses the code refers to, searched for the region list

// Bitmaps.
inline constexpr std::size_t kMaxBitmaps = 4096;
inline constexpr int kMaxBitmapSide = 8192;

// A module's records.
inline constexpr std::size_t kMaxElements = 256;
inline constexpr std::size_t kMaxChildren = 64;
inline constexpr std::size_t kMaxFailures = 64;
inline constexpr std::size_t kMaxScaleLength = 1024;
inline constexpr std::size_t kMaxRegions = 256;
inline constexpr std::size_t kMaxPictures = 64;
inline constexpr std::size_t kMaxGauges = 16;
inline constexpr std::size_t kMaxImports = 16;
inline constexpr std::size_t kMaxNameLength = 256;
inline constexpr std::size_t kMaxTextLength = 256;
// A record's points and box edges (placements, anchors, dial points, region
// boxes): pixels of a gauge, far from the ends of the 32-bit range, so that no
// sum or difference of them overflows.
inline constexpr std::int32_t kMaxCoordinate = 1 << 20;

// The same bound on what a module's memory holds now, for a host that reads its
// records again at every use: a coordinate past it is drawn at the bound.
struct PixelPoint;
struct PixelBox;
PixelPoint bounded(PixelPoint point);
PixelBox bounded(PixelBox box);

// Panels.
inline constexpr std::int64_t kMaxPanelPixels = std::int64_t(1) << 24;  // 16 Mi: 4096 x 4096
inline constexpr double kMaxPanelScale = 4.0;  // drawn at most 4 times its size, and within kMaxPanelPixels
inline constexpr std::size_t kMaxPanelGauges = 64;
inline constexpr int kMaxPanelCoordinate = 100000;  // pixels: a size's sides, and a position's coordinates either way
inline constexpr double kMinCadence = 1.0;  // rounds a second
inline constexpr double kMaxCadence = 240.0;
