/*
 * Computes output blocks as GF(2^16) sums of coefficient times input block, in several passes over
 * byte ranges when the outputs do not fit the budget. Within a pass two batches take turns: while
 * worker threads add one into the outputs, the calling thread reads the next into the other, and
 * the workers are joined before the two swap. The workers share the output buffer without a lock,
 * since each has its own byte range of every output. Inspectors read the same batch beside them,
 * and after the last batch the finished range goes to emit.
 */
#include "engine/recovery/Combine.h"

#include "engine/recovery/FileAccess.h"
#include "engine/recovery/RegionMultiply.h"
#include "engine/recovery/Workers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace zarvok::recovery {

namespace {

constexpr std::size_t kBatchBytes = 32u << 20;
// Outputs beyond this are far beyond the caches: each batch sends all of them
// to memory and back, so batches twice as large halve those trips.
constexpr std::size_t kLargeOutputs = 64u << 20;
// Pairs of (input, output) tables a worker prepares per batch.
constexpr std::size_t kMaxTablesPerBatch = 1u << 16;
// Bytes of each block a worker takes at once, so the outputs' part stays in cache.
constexpr std::size_t kTile = 16u << 10;

// Input blocks read together, block k at data + k * stride. A slot holds the current range of its
// block, which is the whole block only in a one-pass run.
struct Batch {
    AlignedBuffer data;
    std::size_t first = 0; // input index
    std::size_t count = 0;
    std::vector<std::size_t> valid; // bytes read of each, for inspect
};

// Used by the calling thread alone, so the one open file needs no lock. Consecutive blocks of the
// same file open it once.
class Reader {
public:
    Reader(const CombineJob& job, FileSystem& fs) : job_(job), fs_(fs) {}

    // Reads [range, range + size) of each input block of the batch.
    Error Fill(Batch& batch, std::uint64_t range, std::size_t size, std::size_t stride) {
        batch.valid.assign(batch.count, 0);
        for (std::size_t k = 0; k < batch.count; ++k) {
            const InputBlock& in = job_.inputs[batch.first + k];
            std::uint8_t* slot = batch.data.Data() + k * stride;
            // A block that ends before this range gives 0 and is not read; its slot is just
            // zeroed. With length 100, range 64 and size 64, 36 bytes are wanted.
            const std::uint64_t available = in.length > range ? in.length - range : 0;
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(available, size));
            std::int64_t got = 0;
            if (want) {
                if (Error e = Select(in.file))
                    return e;
                got = ReadAt(fs_, file_, in.offset + range, slot, want);
                if (got < 0)
                    return MakeError(ErrorCode::ReadFailed, job_.files[in.file], errno);
                if (static_cast<std::size_t>(got) < want && job_.strictLength)
                    return MakeError(ErrorCode::FileChanged, job_.files[in.file]);
            }
            // Clears up to the stride, not just size: the kernels run over the padding too, and
            // the slot may still hold an earlier batch's bytes.
            std::memset(slot + got, 0, stride - static_cast<std::size_t>(got));
            batch.valid[k] = static_cast<std::size_t>(got);
        }
        return {};
    }

private:
    Error Select(std::size_t index) {
        if (file_ && index == current_)
            return {};
        file_.Close();
        Error e;
        file_ = OpenRegular(fs_, job_.files[index], e);
        current_ = index;
        return e;
    }

    const CombineJob& job_;
    FileSystem& fs_;
    FileHandle file_;
    std::size_t current_ = 0;
};

// outputs[o][begin, end) ^= sum over the batch of coefficient * input
void Accumulate(const Batch& batch, std::size_t stride, const std::vector<std::uint16_t>& columns,
                std::size_t outputs, std::uint8_t* out, std::size_t outStride, std::size_t begin,
                std::size_t end) {
    // One table per pair, laid out as the columns are: input k, output o at k * outputs + o. Each
    // worker builds its own.
    std::vector<FactorTables> tables;
    tables.reserve(batch.count * outputs);
    for (std::size_t k = 0; k < batch.count; ++k)
        for (std::size_t o = 0; o < outputs; ++o)
            tables.emplace_back(columns[k * outputs + o]);
    const Kernel kernel = BestKernel();
    // Each output's tile takes all inputs in one call: a kernel that can adds
    // several per pass over it.
    std::vector<const FactorTables*> column(batch.count);
    std::vector<const std::uint8_t*> sources(batch.count);
    for (std::size_t tile = begin; tile < end; tile += kTile) {
        const std::size_t size = std::min(kTile, end - tile);
        for (std::size_t k = 0; k < batch.count; ++k)
            sources[k] = batch.data.Data() + k * stride + tile;
        for (std::size_t o = 0; o < outputs; ++o) {
            for (std::size_t k = 0; k < batch.count; ++k)
                column[k] = &tables[k * outputs + o];
            MultiplyAccumulateMany(out + o * outStride + tile, sources.data(), column.data(),
                                   batch.count, size, kernel);
        }
    }
}

} // namespace

std::uint64_t CombineChunk(std::size_t outputs, std::uint64_t blockSize, std::size_t budget) {
    // Without outputs nothing needs the budget, so the job runs in one pass; this lets a job that
    // only hashes use its inspectors.
    if (outputs == 0)
        return blockSize;
    const std::uint64_t fit = budget / outputs;
    if (fit >= blockSize)
        return blockSize;
    // Rounded down to 64 bytes: a budget of 1000 for 3 outputs gives 333, so 320 per pass. The
    // floor of 64 keeps the passes moving forward even where it exceeds the budget.
    return std::max<std::uint64_t>(64, fit & ~std::uint64_t{63});
}

std::int64_t CombineReadBytes(const CombineJob& job) {
    std::int64_t total = 0;
    for (const InputBlock& in : job.inputs)
        total += static_cast<std::int64_t>(std::min(in.length, job.blockSize));
    return total;
}

Error Combine(const CombineJob& job, FileSystem& fs, ProgressMeter& meter, std::size_t budget) {
    const std::uint64_t chunk = CombineChunk(job.outputs, job.blockSize, budget);
    const bool onePass = chunk == job.blockSize;
    // Slots rounded up to the vector width, so every kernel runs on whole vectors.
    const std::size_t stride = static_cast<std::size_t>((chunk + 63) & ~std::uint64_t{63});
    AlignedBuffer out(stride * std::max<std::size_t>(job.outputs, 1));
    const std::size_t batchBytes = out.Size() > kLargeOutputs ? 2 * kBatchBytes : kBatchBytes;
    // With 1 MiB slots a batch takes 32 inputs, or 64 once the outputs pass 64 MiB. The table
    // limit below caps 100 outputs at 655 inputs.
    std::size_t perBatch = std::max<std::size_t>(1, batchBytes / stride);
    if (job.outputs)
        perBatch = std::min(perBatch, std::max<std::size_t>(1, kMaxTablesPerBatch / job.outputs));
    perBatch = std::min(perBatch, std::max<std::size_t>(job.inputs.size(), 1));
    Batch batches[2];
    for (Batch& b : batches)
        b.data = AlignedBuffer(stride * perBatch);
    Reader reader(job, fs);
    const unsigned workers = Workers();

    for (std::uint64_t range = 0; range < job.blockSize; range += chunk) {
        const std::size_t size = static_cast<std::size_t>(std::min(chunk, job.blockSize - range));
        const std::size_t span = (size + 63) & ~std::size_t{63};
        // The workers add into this buffer, so each pass must start from zeros.
        std::memset(out.Data(), 0, out.Size());
        std::vector<std::uint16_t> columns[2];

        // Loads one batch on the calling thread: its coefficients, then its bytes for the range.
        // Adding those bytes to the meter is also where a cancel is noticed.
        auto prepare = [&](Batch& b, std::vector<std::uint16_t>& cols, std::size_t first) -> Error {
            b.first = first;
            b.count = std::min(perBatch, job.inputs.size() - first);
            cols.assign(b.count * job.outputs, 0);
            for (std::size_t k = 0; k < b.count && job.outputs; ++k)
                job.coefficients(first + k, cols.data() + k * job.outputs);
            if (Error e = reader.Fill(b, range, size, stride))
                return e;
            std::int64_t read = 0;
            for (std::size_t v : b.valid)
                read += static_cast<std::int64_t>(v);
            if (meter.Add(read))
                return MakeError(ErrorCode::Cancelled);
            return {};
        };

        if (job.inputs.empty()) {
            // Nothing to add: every output is zero.
        } else if (Error e = prepare(batches[0], columns[0], 0)) {
            return e;
        }
        int current = 0;
        for (std::size_t first = 0; first < job.inputs.size();) {
            Batch& b = batches[current];
            std::vector<std::thread> threads;
            // Shares are rounded up to 64 bytes, so later workers may get less or nothing: a span
            // of 1024 for 3 workers splits at 384 and 768.
            const std::size_t share = ((span / workers) + 63) & ~std::size_t{63};
            for (unsigned w = 0; w < workers; ++w) {
                const std::size_t begin = std::min(span, w * share);
                const std::size_t end = w + 1 == workers ? span : std::min(span, begin + share);
                if (begin >= end || job.outputs == 0)
                    continue;
                threads.emplace_back(Accumulate, std::cref(b), stride, std::cref(columns[current]),
                                     job.outputs, out.Data(), stride, begin, end);
            }
            for (const auto& inspect : job.inspect) {
                if (!onePass)
                    break;
                // b is captured by reference; it stays unchanged until the join below, as the
                // reading goes to the other batch.
                threads.emplace_back([&inspect, &b, stride] {
                    inspect({b.first, b.count, b.data.Data(), stride, b.valid.data()});
                });
            }
            const std::size_t next = first + b.count;
            // An error is kept until the threads are joined: they still use b and out, and
            // destroying a joinable std::thread ends the program.
            Error readError;
            if (next < job.inputs.size())
                readError = prepare(batches[1 - current], columns[1 - current], next);
            for (std::thread& t : threads)
                t.join();
            if (readError)
                return readError;
            first = next;
            current = 1 - current;
        }
        // Every input has been added by now, so this range of the outputs is final.
        if (job.emit) {
            std::vector<const std::uint8_t*> outputs(job.outputs);
            for (std::size_t o = 0; o < job.outputs; ++o)
                outputs[o] = out.Data() + o * stride;
            if (Error e = job.emit(range, outputs.data(), size))
                return e;
        }
    }
    return {};
}

} // namespace zarvok::recovery
