// Little-endian appenders shared by the metadata, method-body and PE writers. Every
// multi-byte value in the image is little-endian, whatever the host.
#pragma once

#include <cstdint>
#include <vector>

namespace ilasm {

void put_u16(std::vector<uint8_t> &out, uint32_t value);
void put_u32(std::vector<uint8_t> &out, uint32_t value);
void put_u64(std::vector<uint8_t> &out, uint64_t value);

} // namespace ilasm
