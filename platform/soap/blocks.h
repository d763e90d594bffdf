#pragma once
// Memory of the runtime's records and of the XML library's documents, kept
// per thread for reuse (see blocks.cpp).
#include <cstddef>

namespace orvex::soap::detail {

// Blocks of records and decimals: taken and given back with the object's
// size.
void* TakeBlock(std::size_t size);
void GiveBlock(void* p, std::size_t size) noexcept;

// The XML library's pages and its copy of each text; null when out of
// memory, as the library expects.
void* TakeXmlMemory(std::size_t size) noexcept;
void GiveXmlMemory(void* p) noexcept;

}  // namespace orvex::soap::detail
