#pragma once

#include "engine/FileSystem.h"
#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/RecoveryError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The Reed-Solomon work of both making and using recovery data: outputs that
// are each a GF(2^16) sum of coefficient times input block, the input blocks
// read from files. Encoding makes recovery slices from input slices; decoding
// makes lost input slices from the rest and recovery slices.
namespace zarvok::recovery {

struct InputBlock {
    std::size_t file = 0;     // index into CombineJob::files
    std::uint64_t offset = 0; // of the block in that file
    std::uint64_t length = 0; // bytes of it in the file; the rest are zeros
};

// Consecutive input blocks as read, for the job's inspectors.
struct InspectedBlocks {
    std::size_t first = 0; // input index of the first
    std::size_t count = 0;
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    const std::size_t* valid = nullptr; // bytes of each read from its file

    std::size_t Input(std::size_t k) const { return first + k; }
    const std::uint8_t* Block(std::size_t k) const { return data + k * stride; }
};

struct CombineJob {
    std::vector<std::string> files;
    std::vector<InputBlock> inputs;
    std::size_t outputs = 0;
    std::uint64_t blockSize = 0;
    // Fills column[0..outputs) with the coefficients of input in each output.
    std::function<void(std::size_t input, std::uint16_t* column)> coefficients;
    // Each sees every input block whole and zero-padded, a batch at a time in
    // input order, on a thread of its own while the sums are computed; called
    // only when the job runs in one pass (see CombineChunk).
    std::vector<std::function<void(const InspectedBlocks& blocks)>> inspect;
    // Receives bytes [offset, offset + size) of every output after each pass,
    // output o at outputs[o]; so the bytes of each output come in order.
    std::function<Error(std::uint64_t offset, const std::uint8_t* const* outputs, std::size_t size)>
        emit;
    // A file that ends before an input block's length: FileChanged when set,
    // else the rest reads as zeros (blocks already checked).
    bool strictLength = true;
};

// The part of each block one pass computes: the whole block when all outputs
// fit budget.
std::uint64_t CombineChunk(std::size_t outputs, std::uint64_t blockSize, std::size_t budget);
// Bytes Combine reads for the job (for progress totals).
std::int64_t CombineReadBytes(const CombineJob& job);

Error Combine(const CombineJob& job, FileSystem& fs, ProgressMeter& meter, std::size_t budget);

} // namespace zarvok::recovery
